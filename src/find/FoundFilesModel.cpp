/*
 * Holds the found paths as a flat list model: append() adds a whole batch inside one
 * begin/endInsertRows pair, and clear() resets the model.
 */
#include "find/FoundFilesModel.h"

int FoundFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_lines.at(index.row());
}

void FoundFilesModel::append(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const int first = int(m_lines.size());
    // The new rows run from first to first + n - 1: with 3 lines already there and a batch of 2,
    // they are rows 3 and 4.
    beginInsertRows(QModelIndex(), first, first + int(lines.size()) - 1);
    m_lines.append(lines);
    endInsertRows();
}

void FoundFilesModel::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
}
