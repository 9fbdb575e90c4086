#include "listviews/list_icons.h"

#include <QGuiApplication>
#include <QIcon>

#include "viewlogic/list_rules.h"

namespace {

QPixmap Render(const char* name) {
    const QIcon icon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
    // Drawn for the screen's pixel ratio, so the 16-pixel icons stay sharp.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return icon.pixmap(QSize(CListIcons::kSize, CListIcons::kSize), ratio);
}

}  // namespace

void CListIcons::Load(bool colour) {
    // Every rebuild of the list asks again (several times while the program starts);
    // the pictures are drawn only when they are missing or the arrow set changed.
    const bool arrows = !m_bLoaded || colour != m_bColour;
    if (!m_bLoaded) {
        static const char* const kNames[] = {"list-blank", "list-unknown", nullptr,
                                             nullptr,      "list-alert",   "list-busy",
                                             "list-plus",  "list-minus",   "list-cash"};
        for (size_t i = 0; i < m_images.size(); ++i) {
            if (kNames[i] != nullptr)
                m_images[i] = Render(kNames[i]);
        }
        m_bLoaded = true;
        ++m_nFullLoads;
    }
    if (arrows) {
        m_images[kIconUp] = Render(colour ? "list-up-colour" : "list-up-grey");
        m_images[kIconDown] = Render(colour ? "list-down-colour" : "list-down-grey");
        m_bColour = colour;
        ++m_nArrowLoads;
    }
}

const QPixmap& CListIcons::Image(int index) const {
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return m_none;
    return m_images[static_cast<size_t>(index)];
}

const QPixmap& CListIcons::Overlay(int overlay) const {
    if (overlay == kOverlayUp)
        return m_images[kIconPlus];
    if (overlay == kOverlayDown)
        return m_images[kIconMinus];
    return m_none;
}
