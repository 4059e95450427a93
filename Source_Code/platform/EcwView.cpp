/*
 * A Qt widget that shows a large image read through Jp2Reader at any zoom, decoding only the
 * blocks of the resolution level the current scale needs. OpenEx decodes a small overview at once.
 * Every change of transform goes through viewChanged, which lists the wanted blocks, and
 * startDecodes, which gives the missing ones to a thread pool. Results come back queued to
 * blockDecoded, which caches them, starts more and repaints. generation_, raised by Close, makes
 * results for an earlier file be ignored. Painting layers the overview, then each wanted block or
 * a fully decoded coarser level. Mouse and wheel input change the transform through ZoomGeometry
 * functions.
 */
#include "platform/EcwView.h"

#include "platform/Error.h"
#include "platform/Jp2Reader.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>
#include <algorithm>
#include <list>
#include <new>
#include <vector>

namespace platform {

using namespace ZoomGeometry;

namespace {

// The overview decoded at open: the first level whose longer side is at most this many pixels.
constexpr int OverviewSide = 256;
// An overview larger than this (a file with too few levels) is not decoded at open.
constexpr qint64 MaxOverviewPixels = qint64(4) << 20;
// Decoded blocks kept beyond those on screen, in bytes.
constexpr qint64 CacheBudget = qint64(64) << 20;
// A left-button drag shorter than this in both directions is a click.
constexpr int ClickSlop = 4;

// A block of a level, packed for hashing: level, column, row.
using Key = quint64;
Key makeKey(int level, QPoint block) {
    // The level takes the top 8 bits, and the column and row 28 bits each. Level 2, block (3, 5)
    // packs as (2 << 56) | (3 << 28) | 5.
    return (quint64(level) << 56) | (quint64(quint32(block.x()) & 0xFFFFFFF) << 28) |
           quint64(quint32(block.y()) & 0xFFFFFFF);
}

} // namespace

// Decoded blocks, least recently used dropped first, never one the view is waiting for or
// showing.
struct EcwView::Cache {
    struct Entry {
        QImage image; // null when the block failed to decode
        // This position in uses lets touch move the entry to the front without searching the list.
        std::list<Key>::iterator use;
    };

    QHash<Key, Entry> entries;
    std::list<Key> uses; // most recent first
    qint64 bytes = 0;
    std::vector<std::pair<int, QPoint>> wanted; // level and block of what the view needs
    // This holds the same blocks as wanted in a set, so evict can test each candidate quickly.
    QSet<Key> wantedKeys;
    // These are blocks handed to the pool and not yet returned. They keep a block from being
    // started twice, and their count caps new starts at the pool's thread count.
    QSet<Key> inFlight;

    const Entry* find(Key k) const {
        auto it = entries.constFind(k);
        return it == entries.constEnd() ? nullptr : &*it;
    }

    // A key not in the cache is ignored. A wanted block not yet decoded becomes recent only when
    // insert adds it.
    void touch(Key k) {
        auto it = entries.find(k);
        if (it != entries.end())
            uses.splice(uses.begin(), uses, it->use);
    }

    // A key already present keeps its first image, so a repeated result does not count its bytes
    // twice.
    void insert(Key k, QImage image) {
        if (entries.contains(k))
            return;
        bytes += image.sizeInBytes();
        uses.push_front(k);
        entries.insert(k, Entry{std::move(image), uses.begin()});
        evict();
    }

    // Walks from the least recently used end, skipping wanted blocks. It stops once under budget
    // or at the front, so wanted blocks alone may keep the cache above CacheBudget.
    void evict() {
        for (auto it = uses.end(); bytes > CacheBudget && it != uses.begin();) {
            --it;
            if (wantedKeys.contains(*it))
                continue;
            const Key k = *it;
            bytes -= entries.value(k).image.sizeInBytes();
            entries.remove(k);
            it = uses.erase(it);
        }
    }
};

struct EcwView::Decoded {
    // Copied from generation_ when the job is made; blockDecoded drops the result if Close has
    // raised it since.
    quint64 generation = 0;
    int level = 0;
    QPoint block;
    // The block's rectangle in pixels of its level, already cut to the level's size.
    QRect rect;
    QImage image;
    QString error;
};

EcwView::EcwView(QWidget* parent)
    : QWidget(parent)
    , cache_(std::make_unique<Cache>()) {
    // paintEvent fills the whole widget white before drawing, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Between 1 and 4 worker threads, whatever the core count.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    updateCursor();
}

EcwView::~EcwView() {
    // Workers post their results to this object; none may still run when it goes.
    pool_.clear();
    pool_.waitForDone();
}

bool EcwView::OpenEx(const QString& path) {
    // Closing first means a failed open leaves an empty view, not the previous file.
    Close();
    try {
        auto reader = std::make_shared<const Jp2Reader>(path);
        const Jp2Info& info = reader->info();
        int level = 0;
        // Takes the first level whose longer side is at most OverviewSide, or the coarsest level.
        // With levels of 1024, 512 and 256 pixels, level 2 is chosen.
        while (level + 1 < info.levels) {
            const QSize s = reader->levelSize(level);
            if (std::max(s.width(), s.height()) <= OverviewSide)
                break;
            ++level;
        }
        const QSize s = reader->levelSize(level);
        QImage overview;
        // Above MaxOverviewPixels no overview is decoded. overviewLevel_ then becomes info.levels,
        // so every real level gets decoded blocks.
        if (qint64(s.width()) * s.height() <= MaxOverviewPixels)
            overview = reader->decode(level, QRect(QPoint(0, 0), s), QThread::idealThreadCount());
        // Members change only after the reader opened and the overview decoded without throwing,
        // so a failure leaves the view closed.
        reader_ = std::move(reader);
        overview_ = std::move(overview);
        overviewLevel_ = overview_.isNull() ? info.levels : level;
        fileName_ = path;
        if (!overview_.isNull())
            Q_EMIT regionDecoded(level, QRect(QPoint(0, 0), s));
    } catch (const Error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    updateCursor();
    SetExtentsAll();
    return true;
}

void EcwView::Close() {
    // Raising the generation makes blockDecoded ignore the results of decodes still running for
    // the old file.
    ++generation_;
    pool_.clear();
    reader_.reset();
    fileName_.clear();
    overview_ = QImage();
    cache_ = std::make_unique<Cache>();
    error_.clear();
    transform_ = Transform{};
    fitted_ = true;
    level_ = 0;
    drag_ = Drag::None;
    updateCursor();
    update();
}

QString EcwView::GetFileName() const {
    return fileName_;
}

void EcwView::SetExtentsAll() {
    // While fitted_ is set, each resize fits the whole image again; pan, zoom and wheel clear it.
    fitted_ = true;
    transform_ = fitAll(QSizeF(imageSize()), QSizeF(size()));
    viewChanged();
}

void EcwView::SetPointerMode(PointerMode mode) {
    mode_ = mode;
    drag_ = Drag::None;
    updateCursor();
    update();
}

QSize EcwView::imageSize() const {
    return reader_ ? reader_->info().size : QSize();
}

QRectF EcwView::visibleImageRect() const {
    return ZoomGeometry::visibleImageRect(transform_, QSizeF(imageSize()), QSizeF(size()));
}

bool EcwView::isComplete() const {
    // Blocks that failed to decode count as present, so a failure does not hold back
    // pictureComplete. With nothing wanted this is true.
    return std::all_of(cache_->wanted.begin(), cache_->wanted.end(), [&](const auto& w) {
        return cache_->find(makeKey(w.first, w.second)) != nullptr;
    });
}

void EcwView::setTransform(const Transform& t) {
    // An unchanged transform skips recomputing blocks and repainting.
    if (t == transform_)
        return;
    transform_ = t;
    viewChanged();
}

QSize EcwView::blockSizeAt(int level) const {
    const QSize tile = reader_->info().tileSize;
    return QSize(blockSide(tile.width(), level), blockSide(tile.height(), level));
}

void EcwView::viewChanged() {
    Cache& c = *cache_;
    c.wanted.clear();
    c.wantedKeys.clear();
    // Without a reader or with a zero scale, wanted stays empty, so nothing is decoded.
    if (reader_ && transform_.scale > 0) {
        const QSize image = imageSize();
        // On a high-density screen a view pixel holds several device pixels.
        level_ =
            std::min(levelForScale(transform_.scale * devicePixelRatioF(), reader_->info().levels),
                     overviewLevel_);
        // At the overview's level or coarser the overview itself is the picture.
        if (level_ < overviewLevel_) {
            const QSize block = blockSizeAt(level_);
            for (const QPoint& b : blocksCovering(visibleImageRect(), level_, block, image)) {
                c.wanted.emplace_back(level_, b);
                c.wantedKeys.insert(makeKey(level_, b));
                // Touching visible blocks makes eviction take blocks that are off screen first.
                c.touch(makeKey(level_, b));
            }
        }
    }
    startDecodes();
    update();
}

void EcwView::startDecodes() {
    if (!reader_)
        return;
    Cache& c = *cache_;
    const QSize image = imageSize();
    // A pan usually uncovers one or two blocks: let OpenJPEG spread those over the cores that
    // the pool leaves idle.
    const auto missing = std::count_if(c.wanted.begin(), c.wanted.end(), [&](const auto& w) {
        return !c.find(makeKey(w.first, w.second));
    });
    const int threads =
        std::clamp(QThread::idealThreadCount() / int(std::max<qsizetype>(missing, 1)), 1, 4);
    for (const auto& [level, block] : c.wanted) {
        // Blocks past the pool's capacity wait. blockDecoded calls startDecodes again when a slot
        // frees.
        if (c.inFlight.size() >= pool_.maxThreadCount())
            break;
        const Key k = makeKey(level, block);
        if (c.find(k) || c.inFlight.contains(k))
            continue;
        c.inFlight.insert(k);
        Decoded job;
        job.generation = generation_;
        job.level = level;
        job.block = block;
        // The block is cut to the reader's level size, so edge blocks decode only real pixels.
        job.rect = blockRect(block, blockSizeAt(level), levelSize(image, level))
                       .intersected(QRect(QPoint(0, 0), reader_->levelSize(level)));
        // The reader is captured by value, so Close resetting reader_ does not free it while a
        // worker decodes.
        pool_.start([this, reader = reader_, job, threads]() mutable {
            try {
                job.image = reader->decode(job.level, job.rect, threads);
            } catch (const Error& e) {
                job.error = e.description();
            } catch (const std::bad_alloc&) {
                job.error = QStringLiteral("Not enough memory to decode the image.");
            }
            // The result is posted to the widget's thread, where the cache and members are
            // touched.
            QMetaObject::invokeMethod(
                this, [this, job] { blockDecoded(job); }, Qt::QueuedConnection);
        });
    }
}

void EcwView::blockDecoded(const Decoded& result) {
    // A stale result needs no inFlight cleanup, because Close replaced the whole cache.
    if (result.generation != generation_)
        return;
    Cache& c = *cache_;
    const Key k = makeKey(result.level, result.block);
    c.inFlight.remove(k);
    // Only a block still wanted triggers a repaint and the completeness check. A block the view
    // has moved away from is just cached.
    const bool waited = c.wantedKeys.contains(k);
    // A failed block is cached as a null image, so it is not started again. Its message is painted
    // until the next Close.
    c.insert(k, result.image);
    if (result.image.isNull())
        error_ = result.error;
    else
        Q_EMIT regionDecoded(result.level, result.rect);
    startDecodes();
    if (waited) {
        update();
        if (isComplete())
            Q_EMIT pictureComplete();
    }
}

void EcwView::drawLevelBlock(QPainter& p, int level, QPoint block, const QImage& image) const {
    // Converts the block from level pixels to image coordinates, then to a view rectangle, and
    // clips it to the widget.
    const QRect levelRect = blockRect(block, blockSizeAt(level), levelSize(imageSize(), level));
    const QRect target = viewRectFor(transform_, levelRectToImage(levelRect, level, imageSize()));
    const QRect shown = target.intersected(rect());
    if (shown.isEmpty() || image.isNull())
        return;
    // Only the part of the block on screen is scaled: at high zoom a block is far larger than
    // the view.
    const double sx = double(image.width()) / target.width();
    const double sy = double(image.height()) / target.height();
    const QRectF source((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy,
                        shown.width() * sx, shown.height() * sy);
    p.drawImage(QRectF(shown), image, source);
}

void EcwView::drawFallback(QPainter& p, const QRectF& imageRect) const {
    // Tries the coarser levels in turn, below the overview's level. It draws the first level whose
    // blocks over the area are all decoded, clipped to the area so they do not cover finished
    // neighbours. If no level qualifies, the overview beneath shows through.
    for (int level = level_ + 1; level < overviewLevel_; ++level) {
        const std::vector<QPoint> blocks =
            blocksCovering(imageRect, level, blockSizeAt(level), imageSize());
        const bool all = std::all_of(blocks.begin(), blocks.end(), [&](QPoint b) {
            const Cache::Entry* e = cache_->find(makeKey(level, b));
            return e && !e->image.isNull();
        });
        if (!all)
            continue;
        p.save();
        p.setClipRect(viewRectFor(transform_, imageRect));
        for (const QPoint& b : blocks)
            drawLevelBlock(p, level, b, cache_->find(makeKey(level, b))->image);
        p.restore();
        return;
    }
}

void EcwView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!reader_ || transform_.scale <= 0)
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize image = imageSize();
    // The overview is stretched over the whole image first, as the background under every block.
    if (!overview_.isNull()) {
        const QRect target = viewRectFor(transform_, QRectF(QPointF(0, 0), QSizeF(image)));
        p.drawImage(target, overview_);
    }
    for (const auto& [level, block] : cache_->wanted) {
        const Cache::Entry* e = cache_->find(makeKey(level, block));
        if (e && !e->image.isNull()) {
            drawLevelBlock(p, level, block, e->image);
        } else {
            const QRect levelRect = blockRect(block, blockSizeAt(level), levelSize(image, level));
            drawFallback(p, levelRectToImage(levelRect, level, image));
        }
    }
    if (drag_ == Drag::Box) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The rubber band runs from the press point to the last move, normalized so any drag
        // direction draws.
        p.drawRect(QRectF(QPointF(dragStart_), QPointF(dragLast_)).normalized());
    }
    if (!error_.isEmpty()) {
        p.setPen(Qt::red);
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   error_);
    }
}

void EcwView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!reader_)
        return;
    const QSizeF image(imageSize()), view(size());
    // Refits when fitted, when no scale is set yet, or on the first resize, which has no old size.
    if (fitted_ || transform_.scale <= 0 || !event->oldSize().isValid()) {
        transform_ = fitAll(image, view);
    } else {
        // Keep the middle of what was shown in the middle, at the same scale where allowed.
        const QSizeF old(event->oldSize());
        // The image point that sat at the old view's centre is placed at the new centre. The scale
        // is kept within the limits for the new size, and the pan is clamped.
        const QPointF centre = mapToImage(transform_, QPointF(old.width() / 2, old.height() / 2));
        const double scale =
            std::clamp(transform_.scale, minScale(image, view), maxScale(image, view));
        const QPointF viewCentre(view.width() / 2, view.height() / 2);
        transform_ = clampPan(Transform{scale, viewCentre - centre * scale}, image, view);
    }
    viewChanged();
}

void EcwView::mousePressEvent(QMouseEvent* event) {
    if (!reader_)
        return;
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    // Holding both buttons starts a zoom drag in either pointer mode, anchored where the second
    // button went down.
    if ((event->buttons() & both) == both) {
        drag_ = Drag::Zoom;
        zoomAnchor_ = event->position();
        dragLast_ = event->position().toPoint();
        update();
        return;
    }
    // Only the left button starts a pan or box. A press during another drag, or while Spent, is
    // ignored.
    if (event->button() != Qt::LeftButton || drag_ != Drag::None)
        return;
    dragStart_ = dragLast_ = event->position().toPoint();
    drag_ = mode_ == PointerMode::Roam ? Drag::Pan : Drag::Box;
    updateCursor();
}

void EcwView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QSizeF image(imageSize()), view(size());
    switch (drag_) {
    case Drag::Pan:
        fitted_ = false;
        // Pans by the movement since the last event; dragLast_ is updated below.
        setTransform(panBy(transform_, QPointF(pos - dragLast_), image, view));
        break;
    case Drag::Box:
        update();
        break;
    case Drag::Zoom:
        fitted_ = false;
        // Zooms about the anchor by a factor from the vertical movement since the last event.
        setTransform(zoomAbout(transform_, zoomAnchor_, dragZoomFactor(pos.y() - dragLast_.y()),
                               image, view));
        break;
    case Drag::None:
    case Drag::Spent:
        // Returning here leaves dragLast_ as it was, because no drag is going on.
        return;
    }
    dragLast_ = pos;
}

void EcwView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QSizeF image(imageSize()), view(size());
    switch (drag_) {
    case Drag::Box:
        if (event->button() != Qt::LeftButton)
            return;
        fitted_ = false;
        drag_ = Drag::None;
        // A release within ClickSlop of the press on both axes doubles the zoom about that point.
        // A longer drag zooms to the dragged box.
        if (std::abs(pos.x() - dragStart_.x()) <= ClickSlop &&
            std::abs(pos.y() - dragStart_.y()) <= ClickSlop)
            setTransform(zoomAbout(transform_, QPointF(pos), 2.0, image, view));
        else
            setTransform(
                zoomToRect(transform_, QRectF(QPointF(dragStart_), QPointF(pos)), image, view));
        update();
        break;
    case Drag::Pan:
        if (event->button() == Qt::LeftButton)
            drag_ = Drag::None;
        break;
    case Drag::Zoom:
    case Drag::Spent:
        // The other button may still be held; it does nothing until all are up.
        drag_ = event->buttons() == Qt::NoButton ? Drag::None : Drag::Spent;
        break;
    case Drag::None:
        break;
    }
    updateCursor();
}

void EcwView::wheelEvent(QWheelEvent* event) {
    // A purely horizontal wheel turn does nothing and is not accepted.
    if (!reader_ || event->angleDelta().y() == 0)
        return;
    fitted_ = false;
    setTransform(zoomAbout(transform_, event->position(), wheelZoomFactor(event->angleDelta().y()),
                           QSizeF(imageSize()), QSizeF(size())));
    event->accept();
}

void EcwView::updateCursor() {
    // No cursor without an image, a cross in zoom mode, and a hand in roam mode that closes while
    // panning.
    if (!reader_)
        unsetCursor();
    else if (mode_ == PointerMode::Zoom)
        setCursor(Qt::CrossCursor);
    else
        setCursor(drag_ == Drag::Pan ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

} // namespace platform
