#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The lines of the find window's result list: one full path per found file, in the
// order found. Lines arrive in batches, so that a view updates once per batch and
// not once per line.
class FoundFilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QStringList& lines() const { return m_lines; }
    void append(const QStringList& lines);
    void clear();

private:
    QStringList m_lines;
};
