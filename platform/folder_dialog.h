#pragma once
// The folder-browse dialog: the instruction, a tree of the file system's folders opened at the
// user's home, and a field for the folder's path. It opens with nothing chosen every time, keeps no
// memory of earlier choices and writes nothing anywhere; OK is enabled only while the field names
// an existing folder (picking one in the tree fills the field).

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace vantoro {

class FolderBrowseDialog : public QDialog {
    Q_OBJECT
  public:
    FolderBrowseDialog(QWidget* parent, const QString& instruction);

    // The chosen folder's absolute path, without a trailing "/" (except the root "/"); empty while
    // the field names no folder.
    QString chosenFolder() const;

  private:
    void folderPicked();
    void updateOk();

    QFileSystemModel* model_;
    QTreeView* tree_;
    QLineEdit* path_;
    QDialogButtonBox* buttons_;
};

}  // namespace vantoro
