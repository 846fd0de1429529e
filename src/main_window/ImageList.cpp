/*
 * Hands out the program's list icons by a 1-based index. They are built once, on the first call,
 * into a static array. The library tree uses indexes 6 to 8 for its two category icons and its
 * file icon.
 */
#include "main_window/ImageList.h"

#include "app/Icons.h"
#include "platform/ui/SharpIcon.h"

#include <array>

namespace ImageList {

QIcon icon(int index) {
    static const std::array<QIcon, Count> icons = {SharpIcon::make(Icons::image(Icon::Open)),
                                                   SharpIcon::make(Icons::image(Icon::Save)),
                                                   SharpIcon::make(Icons::image(Icon::Delete)),
                                                   SharpIcon::make(Icons::image(Icon::Find)),
                                                   SharpIcon::make(Icons::image(Icon::Restore)),
                                                   SharpIcon::make(Icons::image(Icon::CategoryStandard)),
                                                   SharpIcon::make(Icons::image(Icon::CategoryUser)),
                                                   SharpIcon::make(Icons::image(Icon::File))};
    // Index 0 or one above Count gives an empty icon rather than going out of range. Index 1 reads
    // array slot 0.
    if (index < 1 || index > Count)
        return {};
    return icons.at(static_cast<size_t>(index - 1));
}

} // namespace ImageList
