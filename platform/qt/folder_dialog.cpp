#include "platform/qt/folder_dialog.h"

#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/core/user_folders.h"
#include "platform/qt/display_name.h"
#include "platform/qt/folder_tree_model.h"

namespace vantoro {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path with ".", ".." and repeated "/" worked out by its names alone, without a trailing "/"
// except for the root itself.
std::string cleanPath(const std::string& path) {
    std::string clean = std::filesystem::path(path).lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

}  // namespace

FolderBrowseDialog::FolderBrowseDialog(QWidget* parent, const QString& instruction)
    : QDialog(parent),
      home_(homeFolder()),
      model_(new FolderTreeModel(this)),
      tree_(new QTreeView(this)),
      path_(new QLineEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(instruction);
    setWindowModality(Qt::ApplicationModal);
    resize(420, 480);

    // The whole file system, folders only; the tree opens at the home folder, where the user's
    // photos usually are, with no folder chosen.
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    homeItem_ = model_->indexOfNearest(home_);
    for (QModelIndex folder = homeItem_; folder.isValid(); folder = folder.parent()) {
        tree_->expand(folder);
    }
    tree_->selectionModel()->setCurrentIndex(homeItem_, QItemSelectionModel::NoUpdate);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(instruction, this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addWidget(tree_, 1);
    layout->addWidget(path_);
    layout->addWidget(buttons_);
    setTabOrder(tree_, path_);
    tree_->setFocus();

    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderBrowseDialog::folderPicked);
    connect(path_, &QLineEdit::textChanged, this, &FolderBrowseDialog::updateOk);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateOk();
}

void FolderBrowseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The tree has its final size only now, just before it is first painted: home goes to the top
    // here, once, and the tree holds no work that could scroll it later.
    tree_->scrollTo(homeItem_, QAbstractItemView::PositionAtTop);
}

std::string FolderBrowseDialog::chosenFolder() const {
    std::string path;
    if (!pickedPath_.empty() && path_->text() == pickedText_) {
        path = pickedPath_;
    } else {
        const QString typed = path_->text().trimmed();
        if (typed.isEmpty()) return {};
        path = typed.toStdString();
        if (path.front() != '/') path = home_ + '/' + path;
    }
    path = cleanPath(path);
    return isFolder(path) ? path : std::string();
}

void FolderBrowseDialog::folderPicked() {
    const QModelIndexList picked = tree_->selectionModel()->selectedIndexes();
    if (picked.isEmpty()) return;
    pickedPath_ = model_->pathOf(picked.first());
    pickedText_ = displayNameFromBytes(pickedPath_);
    path_->setText(pickedText_);
}

void FolderBrowseDialog::updateOk() {
    // Enter with nothing chosen does nothing: the default button is off until a folder is named.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!chosenFolder().empty());
}

}  // namespace vantoro
