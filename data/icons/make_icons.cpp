// Writes the program's icon as PNG files in the desktop's icon-theme layout,
// <folder>/hicolor/<n>x<n>/apps/pelorix-roamcraft.png, drawn by the same code as the windows'
// icon. Run at build time; the files are installed with the program.
#include "shell/AppIcon.h"

#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/pelorix-roamcraft.png");
        if (!QDir().mkpath(dir) || !AppIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
