/*
 * Renders the command, program, document and tray icons and judges them by their pixels, since an
 * icon object can exist and still draw nothing. Coverage gives the drawn share that the first two
 * tests compare with a minimum; the last test paints the icons side by side for the eye.
 */
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "res/command_icons.h"

namespace {

// Share of the pixels of a rendered icon that are not transparent.
double Coverage(const QIcon& icon, int size) {
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // A null image has no pixels: 0 keeps the division below from being 0/0 and fails the callers'
    // minimum.
    if (image.isNull())
        return 0;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 32;
    }
    // Divided by the image's own size, because a pixmap can come back smaller than asked for.
    return double(opaque) / (image.width() * image.height());
}

TEST(CommandIcons, EveryToolBarCommandHasADrawnIcon) {
    const int toolBars[] = {57600, 57601, 57603, 57635, 57634, 57637, 57607, 57664,
                            57669, 32906, 32843, 32844, 32858, 32868, 32790, 32812,
                            32813, 32807, 32778, 32775, 32804, 32839};
    for (int id : toolBars) {
        const QIcon icon = CommandIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        // Drawn, not blank: an SVG that failed to load renders nothing.
        EXPECT_GT(Coverage(icon, 24), 0.15) << id;
        EXPECT_GT(Coverage(icon, 16), 0.15) << id;
    }
    // An id without an icon gives a null icon and an empty path, not a substitute picture.
    EXPECT_TRUE(CommandIcon(0).isNull());
    EXPECT_TRUE(CommandIcon(12345).isNull());
    EXPECT_TRUE(CommandIconPath(12345).isEmpty());
}

TEST(CommandIcons, ProgramDocumentAndTrayIconsDifferForAnAlert) {
    for (const QIcon& icon :
         {ProgramIcon(), DocumentIcon(), TrayIcon(kIconTrayNormal), TrayIcon(kIconTrayAlert)})
        EXPECT_GT(Coverage(icon, 22), 0.3);
    EXPECT_NE(TrayIcon(kIconTrayNormal).pixmap(22).toImage(),
              TrayIcon(kIconTrayAlert).pixmap(22).toImage());
}

// All icons on one sheet, on a light and on a dark background; written to the file
// named by QVN_ICON_SHEET for looking at them.
TEST(CommandIcons, ContactSheet) {
    int count = 0;
    const int* ids = CommandIconIds(&count);
    ASSERT_GT(count, 20);
    // The four extra columns hold the program, document and two tray icons placed before the
    // commands.
    const int cell = 40, columns = count + 4;
    QImage sheet(columns * cell, 2 * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.fillRect(0, 0, sheet.width(), cell, QColor("#f0f0f0"));
    p.fillRect(0, cell, sheet.width(), cell, QColor("#2b2b2b"));
    QList<QIcon> icons{ProgramIcon(), DocumentIcon(), TrayIcon(kIconTrayNormal),
                       TrayIcon(kIconTrayAlert)};
    for (int i = 0; i < count; ++i)
        icons.push_back(CommandIcon(ids[i]));
    // A 24 pixel icon in a 40 pixel cell leaves a margin of 8 on each side.
    for (int i = 0; i < icons.size(); ++i) {
        for (int row = 0; row < 2; ++row)
            p.drawPixmap(i * cell + 8, row * cell + 8, icons[i].pixmap(24, 24));
    }
    // Painting must be finished before the image is saved.
    p.end();
    const QByteArray out = qgetenv("QVN_ICON_SHEET");
    if (!out.isEmpty()) {
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(out)));
    }
}

}  // namespace
