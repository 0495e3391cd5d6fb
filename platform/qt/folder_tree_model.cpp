/*
 * Serves a lazily grown tree of folders to Qt's views. Each node owns its children, and a model
 * index carries a raw pointer to its node, so a node must neither move nor die while the model
 * lives; children are therefore filled in once and never removed. An unread folder claims to have
 * children, which lets a view offer to expand it; the view then calls fetchMore, which reads the
 * disk and announces the new rows. Looking up a path drives the same fetching, one level at a
 * time.
 */
#include "platform/qt/folder_tree_model.h"

#include <dirent.h>

#include <QCollator>
#include <QFileIconProvider>
#include <algorithm>
#include <vector>

#include "platform/core/file_io.h"
#include "platform/qt/display_name.h"

namespace vantoro {

// One folder of the tree.
struct FolderTreeNode {
    std::string path;  // absolute, as the file system's bytes
    QString shown;
    // Not owning; null only in the invisible root above "/".
    FolderTreeNode* parent = nullptr;
    // The position in the parent's children, kept so that an index can be made without searching
    // for the node.
    int row = 0;
    // Set after the first attempt even if it found nothing, so an empty or unreadable folder is
    // not read again.
    bool read = false;
    std::vector<std::unique_ptr<FolderTreeNode>> children;
};

namespace {

// "/" and "usr" give "/usr", "/usr" and "lib" give "/usr/lib". Reading and lookup both build paths
// here, so equal folders compare equal byte for byte.
std::string childPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// The subfolders of folder, sorted, without hidden ones (names starting with "."); none when the
// folder cannot be read.
std::vector<std::unique_ptr<FolderTreeNode>> readSubfolders(FolderTreeNode& folder) {
    std::vector<std::unique_ptr<FolderTreeNode>> subfolders;
    DIR* dir = opendir(folder.path.c_str());
    if (dir == nullptr) return subfolders;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // This also drops "." and "..", which would make the tree contain itself.
        if (name.empty() || name.front() == '.') continue;
        if (!isFolderEntry(dirfd(dir), entry->d_name, entry->d_type)) continue;
        std::string path = childPath(folder.path, name);
        auto node = std::make_unique<FolderTreeNode>();
        node->shown = displayNameFromBytes(name);
        node->path = std::move(path);
        node->parent = &folder;
        subfolders.push_back(std::move(node));
    }
    closedir(dir);

    QCollator collator;
    // Digits compare by value: "Trip 2" comes before "Trip 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that show alike (or collate alike) still come in one fixed order: by their bytes.
    std::sort(subfolders.begin(), subfolders.end(), [&](const auto& a, const auto& b) {
        const int order = collator.compare(a->shown, b->shown);
        // Siblings share the folder's prefix, so comparing paths compares names: "Foto" and "foto"
        // collate alike, and "F" (0x46) goes before "f" (0x66).
        return order != 0 ? order < 0 : a->path < b->path;
    });
    // Rows are known only once the order is final.
    for (size_t row = 0; row < subfolders.size(); ++row) {
        subfolders[row]->row = static_cast<int>(row);
    }
    return subfolders;
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent),
      top_(std::make_unique<FolderTreeNode>()),
      folderIcon_(QFileIconProvider().icon(QAbstractFileIconProvider::Folder)) {
    // The invisible root has no path to open, so it counts as read from the start.
    top_->read = true;
    top_->children.push_back(
        std::make_unique<FolderTreeNode>(FolderTreeNode{.path = "/",
                                                        .shown = QStringLiteral("/"),
                                                        .parent = top_.get(),
                                                        .row = 0,
                                                        .read = false,
                                                        .children = {}}));
}

// Defined here because destroying the nodes needs their complete type.
FolderTreeModel::~FolderTreeModel() = default;

QModelIndex FolderTreeModel::indexOfNearest(std::string_view path) {
    FolderTreeNode* node = top_->children.front().get();
    size_t at = 0;
    while (at < path.size()) {
        // For "/home/ann" the pieces are "" (skipped), "home" and "ann"; the last has no "/" after
        // it, so the path's size ends it.
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string_view name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".") continue;
        // The children must be there before the search; for a folder already read this does
        // nothing.
        fetchMore(indexOf(node));
        const std::string wanted = childPath(node->path, name);
        const auto child = std::find_if(node->children.begin(), node->children.end(),
                                        [&](const auto& c) { return c->path == wanted; });
        if (child == node->children.end()) break;
        node = child->get();
    }
    return indexOf(node);
}

std::string FolderTreeModel::pathOf(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->path : std::string();
}

FolderTreeNode* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<FolderTreeNode*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderTreeModel::indexOf(const FolderTreeNode* node) const {
    // The invisible root is Qt's invalid index, the reverse of nodeOf.
    if (node == top_.get()) return {};
    return createIndex(node->row, 0, const_cast<FolderTreeNode*>(node));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const FolderTreeNode* folder = nodeOf(parent);
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= folder->children.size()) return {};
    return indexOf(folder->children[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    // Without this check an invalid index would lead to the invisible root, whose null parent
    // indexOf would dereference.
    if (!child.isValid()) return {};
    return indexOf(nodeOf(child)->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return static_cast<int>(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return nodeOf(index)->shown;
    if (role == Qt::DecorationRole) return folderIcon_;
    return {};
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (parent.column() > 0) return false;
    const FolderTreeNode* folder = nodeOf(parent);
    return !folder->read || !folder->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    // An invalid index has column -1, so the invisible root passes the column test.
    return parent.column() <= 0 && !nodeOf(parent)->read;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    FolderTreeNode* folder = nodeOf(parent);
    std::vector<std::unique_ptr<FolderTreeNode>> subfolders = readSubfolders(*folder);
    folder->read = true;
    // With no rows to insert, the last row below would be -1, which Qt does not accept.
    if (subfolders.empty()) return;
    beginInsertRows(parent, 0, static_cast<int>(subfolders.size()) - 1);
    // Only the owning pointers move, not the nodes, so their addresses hold. The change must lie
    // between the begin and end calls for views to keep their indexes right.
    folder->children = std::move(subfolders);
    endInsertRows();
}

}  // namespace vantoro
