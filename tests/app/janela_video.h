#pragma once
// A window that draws one video item bound to a player: the engine plays only
// once a video item has made its render context.
#include "player/leitor.h"
#include "player/video_mpv.h"

#include <QQuickWindow>

namespace velora::teste {

struct Janela {
    explicit Janela(Leitor* leitor) {
        janela.resize(160, 90);
        video = new VideoMpv(janela.contentItem());
        video->setSize(QSizeF(160, 90));
        video->setLeitor(leitor);
        janela.show();
    }
    QQuickWindow janela;
    VideoMpv* video = nullptr;
};

}  // namespace velora::teste
