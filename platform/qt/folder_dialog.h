#pragma once
// The folder-browse dialog: the instruction, a tree of the file system's folders opened at the
// user's home, and a field for the folder's path. It opens with nothing chosen every time, keeps no
// memory of earlier choices and writes nothing anywhere; OK is enabled only while the field names
// an existing folder (picking one in the tree fills the field). Once on screen, the tree moves only
// when the user moves it.
//
// Folders are chosen by their bytes. While the field holds the text the tree put there, the chosen
// folder is the picked folder, byte for byte, whatever its name's encoding. Any other text is a
// typed path, taken as its UTF-8 bytes; a relative one starts at the home folder.

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>
#include <string>

class QDialogButtonBox;
class QLineEdit;
class QTreeView;

namespace vantoro {

class FolderTreeModel;

class FolderBrowseDialog : public QDialog {
    Q_OBJECT
  public:
    FolderBrowseDialog(QWidget* parent, const QString& instruction);

    // The chosen folder's absolute path as bytes, without a trailing "/" (except the root "/");
    // empty while the field names no folder.
    std::string chosenFolder() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void folderPicked();
    void updateOk();

    std::string home_;
    FolderTreeModel* model_;
    QTreeView* tree_;
    QLineEdit* path_;
    QDialogButtonBox* buttons_;
    QPersistentModelIndex homeItem_;
    std::string
        pickedPath_;  // the folder last picked in the tree, and the text it put in the field
    QString pickedText_;
};

}  // namespace vantoro
