#pragma once

#include "MosaicPlan.h"

#include <QFuture>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

// The decoded pictures of a mosaic, and the output's pixels composed from them a tile at a
// time. The output is written in rows of tiles from the top, so a picture is decoded (on the
// worker threads, ahead of need) just before the first row of tiles that it reaches, and let go
// after the last: only the pictures of about two rows of tiles are held at any time, not the
// whole mosaic.
class MosaicPictures {
public:
    explicit MosaicPictures(const MosaicPlan& plan);
    // Waits for the decoding still running.
    ~MosaicPictures();
    MosaicPictures(const MosaicPictures&) = delete;
    MosaicPictures& operator=(const MosaicPictures&) = delete;

    // Reads the size of every picture from its file header, so that a missing, empty or
    // unreadable picture, or one that declares more pixels than the mosaic has, is reported
    // before any output is made or any picture decoded. Throws platform::Error.
    void checkReadable() const;

    // Starts decoding every picture that reaches into output rows [top, bottom), unless it is
    // already being decoded or was let go.
    void prefetch(int top, int bottom);
    // Lets go of every picture that lies wholly above output row `bottom` and left of output
    // column `right`: once the tiles are composed up to there, in rows from the top and each
    // row from the left, no later tile needs it.
    void release(int bottom, int right);

    // Fills `planes` (three planes of tile.width() x tile.height() bytes: red, green, blue)
    // with the background and the pictures that overlap `tile`, later layers over earlier
    // ones. Waits for the pictures it needs. Throws platform::Error when one cannot be decoded.
    void compose(const QRect& tile, std::uint8_t* planes);

private:
    struct Decoded {
        QImage image; // Format_RGB32 of the layer's size
        QString error;
    };
    struct Slot {
        QFuture<Decoded> future;
        bool started = false;
        bool released = false;
    };

    static Decoded decode(const MosaicLayer& layer);
    bool reaches(const MosaicLayer& layer, int top, int bottom) const;

    const MosaicPlan& plan_;
    std::vector<Slot> slots_;
};
