/*
 * Builds a QIcon whose image files are decoded on demand. Adding a file with a known size only
 * records an entry; a request for a pixmap picks the best entry, decodes its file if that has not
 * happened yet, and hands the result to an inner QIcon, which does the scaling. Size queries work
 * from the entries alone and decode nothing. A file that fails to decode loses its entry, and the
 * choice is made again among the rest.
 */
#include "app/file_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace vantoro {

namespace {

// An entry marked read has its pixmap in read_, and the two must change together: pixmap() draws
// from read_ as soon as the chosen entry is marked.
class FileIconEngine : public QIconEngine {
  public:
    FileIconEngine() = default;
    FileIconEngine(const FileIconEngine&) = default;

    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        if (fileName.isEmpty()) return;
        QSize stated = size;
        if (!stated.isValid()) {
            // No size given: the file must be read to know it.
            const QPixmap pixmap(fileName);
            if (pixmap.isNull()) return;
            read_.addPixmap(pixmap, mode, state);
            files_.push_back({fileName, pixmap.size(), mode, state, true});
            return;
        }
        files_.push_back({fileName, stated, mode, state, false});
    }

    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        if (pixmap.isNull()) return;
        read_.addPixmap(pixmap, mode, state);
        // The path stays empty because the entry starts as read, so readBestFor never goes to a
        // file for it.
        files_.push_back({QString(), pixmap.size(), mode, state, true});
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (!readBestFor(size, mode, state)) return {};
        // The size is in device pixels, so the ratio passed on is 1.0; any other would scale it a
        // second time.
        return read_.pixmap(size, 1.0, mode, state);
    }

    // QIcon hands the size over in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1;
        // At ratio 2 a 16x16 rect asks for a 32x32 pixmap, which drawPixmap fits back into the
        // rect at full device resolution.
        const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        if (!drawn.isNull()) painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const Entry* best = bestFor(size, mode, state);
        if (best == nullptr) return {};
        QSize actual = best->size;
        // Shrinks but never enlarges: a 64x32 entry asked for at 32x32 gives 32x16, while a 16x16
        // one stays 16x16.
        if (actual.width() > size.width() || actual.height() > size.height()) {
            actual.scale(size, Qt::KeepAspectRatio);
        }
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        for (const Entry& entry : files_) {
            // Exact matches only: unlike bestFor, this does not fall back to other modes and
            // states.
            if (entry.mode == mode && entry.state == state && !sizes.contains(entry.size)) {
                sizes.push_back(entry.size);
            }
        }
        return sizes;
    }

    bool isNull() override { return files_.empty(); }
    QString key() const override { return QStringLiteral("vantoro.files"); }
    QIconEngine* clone() const override { return new FileIconEngine(*this); }

  private:
    struct Entry {
        QString path;
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        bool read;
    };

    static int area(QSize size) { return size.width() * size.height(); }

    // QIcon's rule: of the entries for the mode and state (any, when none is), the smallest whose
    // area reaches the size's, else the largest.
    Entry* bestFor(const QSize& size, QIcon::Mode mode, QIcon::State state) {
        const bool anyMatches = std::any_of(files_.begin(), files_.end(), [&](const Entry& e) {
            return e.mode == mode && e.state == state;
        });
        Entry* best = nullptr;
        for (Entry& entry : files_) {
            if (anyMatches && (entry.mode != mode || entry.state != state)) continue;
            if (best == nullptr) {
                best = &entry;
                continue;
            }
            const int wanted = area(size), a = area(entry.size), b = area(best->size);
            const bool bothReach = a >= wanted && b >= wanted;
            // With squares of 16, 32 and 48 and 24x24 wanted (576), 32 replaces 16 because 1024 >
            // 256, then 48 loses because both reach and 2304 > 1024. Of equal areas the earlier
            // entry stays.
            if (bothReach ? a < b : a > b) best = &entry;
        }
        return best;
    }

    // Reads the best entry for the size unless read already; false when no file could be read.
    bool readBestFor(const QSize& size, QIcon::Mode mode, QIcon::State state) {
        for (Entry* best = bestFor(size, mode, state); best != nullptr;
             best = bestFor(size, mode, state)) {
            if (best->read) return true;
            const QPixmap pixmap(best->path);
            if (!pixmap.isNull()) {
                best->read = true;
                // The image's real size replaces the stated one, so later choices and size queries
                // go by it.
                best->size = pixmap.size();
                read_.addPixmap(pixmap, best->mode, best->state);
                return true;
            }
            // Erasing leaves best invalid, so the loop looks it up anew. Each pass returns or
            // removes an entry, so the loop ends.
            files_.erase(files_.begin() + (best - files_.data()));
        }
        return false;
    }

    std::vector<Entry> files_;
    QIcon read_;  // the pixmaps read so far; it scales them and makes the other modes' looks
};

}  // namespace

QIcon iconFromFiles(const std::vector<IconFile>& files) {
    auto* engine = new FileIconEngine;
    for (const IconFile& file : files) {
        engine->addFile(file.path, file.size, QIcon::Normal, QIcon::Off);
    }
    // The QIcon takes ownership of the engine.
    return QIcon(engine);
}

}  // namespace vantoro
