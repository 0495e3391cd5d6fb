#pragma once
// An icon made of image files, one for each size, that reads a file only when a size it serves is
// first asked for. Qt's own QIcon::addFile reads every file as it is added (to learn the size of
// each image it holds), so an icon of eight sizes costs eight decodings before a window exists,
// and again for every copy of the icon made the same way; the window system then asks for what it
// shows (on X11, every size for _NET_WM_ICON when the window is made; offscreen, nothing).

#include <QIcon>
#include <QSize>
#include <QString>
#include <vector>

namespace vantoro {

struct IconFile {
    QString path;  // a file or a resource (":/...")
    QSize size;    // the size of the image the file holds, taken as it is until the file is read
};

// The sizes it lists are the files' stated sizes. A pixmap asked for comes from the smallest file
// at least as large (the largest when none is), read then and kept, scaled down to the size asked
// for where it is larger, as QIcon's own engine picks and scales. A file that cannot be read drops
// its size. QIcon::addFile on the icon adds a file the same way; QIcon::addPixmap adds a pixmap.
QIcon iconFromFiles(const std::vector<IconFile>& files);

}  // namespace vantoro
