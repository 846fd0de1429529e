/*
 * Matching builds a new WildcardPattern on each call; only '*' and '?' count as wildcards.
 */
#include "platform/Wildcard.h"

#include "platform/WildcardPattern.h"

namespace Wildcard {

bool matches(const QString& pattern, const QString& name) {
    return WildcardPattern(pattern).matches(name);
}

bool hasWildcards(const QString& pattern) {
    return pattern.contains(u'*') || pattern.contains(u'?');
}

} // namespace Wildcard
