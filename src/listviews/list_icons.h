// The row icons of the security list: nine images in the order of ListIcon, of which
// the plus and minus signs serve as overlays. The arrows come coloured or grey.
#pragma once

#include <QPixmap>
#include <array>

class CListIcons {
public:
    static constexpr int kSize = 16;

    // Loads the images that are not loaded yet, then the arrows of the chosen set.
    void Load(bool colour);
    bool IsColour() const { return m_bColour; }
    int GetCount() const { return m_bLoaded ? static_cast<int>(m_images.size()) : 0; }
    // The image of a ListIcon index; a null pixmap outside.
    const QPixmap& Image(int index) const;
    // The overlay image of a ListOverlay (1 plus, 2 minus); null for none.
    const QPixmap& Overlay(int overlay) const;
    // How many times the arrows were drawn (first load and each change of the set),
    // and the other images read.
    int GetArrowLoads() const { return m_nArrowLoads; }
    int GetFullLoads() const { return m_nFullLoads; }

private:
    std::array<QPixmap, 9> m_images;
    QPixmap m_none;
    bool m_bLoaded = false;
    bool m_bColour = true;
    int m_nArrowLoads = 0;
    int m_nFullLoads = 0;
};
