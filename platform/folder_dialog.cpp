#include "platform/folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vantoro {

FolderBrowseDialog::FolderBrowseDialog(QWidget* parent, const QString& instruction)
    : QDialog(parent),
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      path_(new QLineEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(instruction);
    setWindowModality(Qt::ApplicationModal);
    resize(420, 480);

    // The whole file system, folders only; the tree opens at the home folder, where the user's
    // photos usually are, with no folder chosen.
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    const QModelIndex home = model_->index(QDir::homePath());
    tree_->expand(home);
    tree_->selectionModel()->setCurrentIndex(home, QItemSelectionModel::NoUpdate);
    // The folders around home arrive from the model's loader a moment later; home stays in sight
    // until the user picks something.
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            [this, home = QPersistentModelIndex(home)] {
                if (!tree_->selectionModel()->hasSelection())
                    tree_->scrollTo(home, QAbstractItemView::PositionAtTop);
            });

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

QString FolderBrowseDialog::chosenFolder() const {
    const QString text = path_->text().trimmed();
    if (text.isEmpty()) return {};
    // A relative path is taken from the home folder, where the tree opens.
    const QFileInfo folder(QDir::home(), text);
    if (!folder.isDir()) return {};
    return QDir::cleanPath(folder.absoluteFilePath());
}

void FolderBrowseDialog::folderPicked() {
    const QModelIndexList picked = tree_->selectionModel()->selectedIndexes();
    if (picked.isEmpty()) return;
    path_->setText(QDir::toNativeSeparators(model_->filePath(picked.first())));
}

void FolderBrowseDialog::updateOk() {
    // Enter with nothing chosen does nothing: the default button is off until a folder is named.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!chosenFolder().isEmpty());
}

}  // namespace vantoro
