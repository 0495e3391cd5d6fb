#pragma once
// The file system's folders as a tree, for the folder-browse dialog. The one top item is the root
// "/"; below each folder are its subfolders (links to folders included, hidden folders left out),
// sorted by their shown names in the user's language (digits by value, letter case ignored). A
// folder's subfolders are read when it is first expanded, at once and on this thread: nothing
// arrives later to move a view that is already on screen. Each folder keeps its path as the file
// system's bytes; the shown name is those bytes as text (platform/qt/display_name.h).

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <string>
#include <string_view>

namespace vantoro {

struct FolderTreeNode;

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The item of the folder with this absolute path, reading the folders on the way; when the
    // folder is not in the tree (missing, hidden, not a folder), the item of its nearest ancestor
    // that is.
    QModelIndex indexOfNearest(std::string_view path);
    // The folder's absolute path, byte for byte; empty for no item.
    std::string pathOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A folder not read yet may have subfolders; a folder read has them only if it found some.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    FolderTreeNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const FolderTreeNode* node) const;

    std::unique_ptr<FolderTreeNode> top_;  // above "/": the tree's invisible root
    QIcon folderIcon_;
};

}  // namespace vantoro
