#pragma once
// The media behind the catalogue's playable addresses, served the way panels
// serve them: live channels as endless MPEG-TS ("/live/<user>/<pass>/<id>.ts")
// or as a live HLS playlist ("<id>.m3u8") with a sliding window of segments,
// radio stations as endless MP3, films, episodes and replays as seekable files
// ("/movie/...", "/series/...", "/timeshift/..."), plus three broken addresses
// for tests (404, headers then silence, text instead of media).
//
// Everything is made once with ffmpeg into a folder and reused by the next run
// on the same folder; a file is only ever renamed into place when it is whole.
// An endless stream is a short loop (a few seconds) sent again and again with its
// clock moved forward by one loop each time (PCR, PTS, DTS and continuity
// counters rewritten), so players see one continuous broadcast without an
// encoder running per viewer.
//
// Looks of the live channels: the first six generated channels each have their
// own picture with their name drawn on it; every other channel shows one of two
// shared pictures ("Velora · direto", progressive or interlaced). Channels whose
// generated index leaves 2 modulo 3 are interlaced (top field first), so the
// player's deinterlacer has work.
//
// Media answers need no gateway key: players do not send it.

#include "pedido.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velora::sim {

struct OpcoesMedia {
    int segundosCiclo = 10;    // length of the loop of live channels and radio
    int segundosSegmento = 2;  // HLS segment length (a divisor of the loop)
    int segundosFilme = 180;   // films, episodes and replays
    int largura = 640;
    int altura = 360;
    // Live streams start this far ahead of the clock (filling the player's
    // buffer at once), then go at their own pace.
    int segundosAvanco = 3;
    // Told once, before anything is generated (not when everything is already there).
    std::function<void()> aoGerar;
};

// Addresses for tests and the demo, one of each kind.
enum class ExemploMedia {
    CanalTs,           // endless MPEG-TS, progressive
    CanalHls,          // live HLS playlist
    CanalEntrelacado,  // endless MPEG-TS, interlaced
    FilmeFaixas,       // MP4: two audio tracks and two subtitle tracks, titled, "por" and "eng"
    FilmeFaixasMkv,    // the same in Matroska
    FilmeSemTitulos,   // Matroska: two audio and two subtitle tracks without title or language
    Episodio,          // an episode (Matroska, titled tracks)
    Replay,            // a catch-up address (a film file)
    Radio,             // endless MP3
    Inexistente,       // 404
    Parado,            // 200 and headers, then no byte
    NaoMedia,          // 200 with a text body
};

class Media {
public:
    explicit Media(OpcoesMedia opcoes = {});
    ~Media();
    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;

    // Generates what is missing under pasta (in a subfolder per set of options)
    // and loads it. Blocks; false (see erro()) when ffmpeg is missing or fails.
    [[nodiscard]] bool preparar(const QString& pasta);
    [[nodiscard]] QString erro() const;
    [[nodiscard]] bool pronta() const;

    // True for the paths media live under, whether or not the media are ready.
    [[nodiscard]] static bool caminhoDeMedia(const QString& caminho);
    // The answer to a media path.
    [[nodiscard]] Resposta responder(const Pedido& p) const;
    // Path (under the media base) of an example address.
    [[nodiscard]] static QString caminho(ExemploMedia e);
    // Bytes of one loop of a live channel's TS (tests read past it).
    [[nodiscard]] qint64 bytesCicloCanal(int id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velora::sim
