/*
 * Generates a small set of test loops and films with ffmpeg, then serves them as endless live
 * streams, HLS playlists and segments, and film files. Preparation plans the files, makes those
 * that are absent, and maps them all into memory; only then does the ready flag let requests
 * through. Live answers repeat one loop for ever, and the packet code moves its clocks and
 * counters on at each turn so that the player sees one continuous stream. Many channel ids share a
 * few loops, and the film variant is chosen by arithmetic on the id.
 */
#include "media.h"

#include "catalogo_nomes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <array>
#include <cmath>
#include <chrono>
#include <thread>
#include <vector>

namespace velora::sim {

using namespace geracao;

namespace {

constexpr int kTs = 188;
// The first channels have a look of their own. The two shared looks follow them in aspetos(), so
// their indices are this number (progressive) and this number plus one (interlaced).
constexpr int kAspetosComNome = 6;
// A multiple of the packet size, so that pieces cut from the start of a loop begin and end on
// packet boundaries, which deslocar() needs.
constexpr qint64 kPeca = 348 * kTs;  // about 64 KB of whole packets
// MPEG clocks have 33 bits at 90 kHz and wrap after about 26.5 hours. Sums are masked with this,
// so a long-running stream wraps as the format expects.
constexpr quint64 kMascara33 = (quint64(1) << 33) - 1;

struct Aspeto {
    QString texto;
    bool entrelacado = false;
    int frequencia = 440;  // its tone, so that channels also sound apart
};

// The looks: the first channels by name, then the two shared ones.
QList<Aspeto> aspetos() {
    QList<Aspeto> lista;
    const QStringList tv = categoriasCanais();
    // The names walk through the categories and number each further round: with four categories, i
    // = 5 would give the second category and the number 2. The tones run from 330 to 880 Hz in
    // steps of 110.
    for (int i = 0; i < kAspetosComNome; ++i)
        lista.append({QStringLiteral("%1 %2").arg(tv[i % tv.size()]).arg(i / tv.size() + 1), canalEntrelacado(i),
                      330 + 110 * i});
    lista.append({QStringLiteral("Velora · direto"), false, 500});
    lista.append({QStringLiteral("Velora · direto"), true, 600});
    return lista;
}

// The result indexes both aspetos() and Impl::ciclos and is the number in the file name
// canal-N.ts, so the three must keep the same order. An id beyond the named channels falls on one
// of the two shared loops instead of failing.
int aspetoDoCanal(int id) {
    const int i = id - kPrimeiroCanal;
    if (i >= 0 && i < kAspetosComNome) return i;
    return canalEntrelacado(i) ? kAspetosComNome + 1 : kAspetosComNome;
}

bool ehRadio(int id) { return id >= kPrimeiraRadio && id < kPrimeiroFilme; }

// --- MPEG-TS clock rewriting --------------------------------------------------

quint64 lerTempo(const uchar* p) {
    // A timestamp is spread over five bytes as 3, 15 and 15 bits, each group followed by a marker
    // bit. The shifts drop the markers at the bottom of bytes 0, 2 and 4.
    return (quint64((p[0] >> 1) & 7) << 30) | (quint64(p[1]) << 22) | (quint64(p[2] >> 1) << 15) |
           (quint64(p[3]) << 7) | quint64(p[4] >> 1);
}

void escreverTempo(uchar* p, quint64 t) {
    // Mask 0xF1 keeps the four prefix bits, which tell a PTS from a DTS, and the marker bit; only
    // bits 30 to 32 of the time are replaced. Bytes 2 and 4 get their marker back through the "|
    // 1".
    p[0] = uchar((p[0] & 0xF1) | ((t >> 29) & 0x0E));
    p[1] = uchar(t >> 22);
    p[2] = uchar(((t >> 14) & 0xFE) | 1);
    p[3] = uchar(t >> 7);
    p[4] = uchar(((t << 1) & 0xFE) | 1);
}

using PassosCc = std::array<quint8, 8192>;

// Moves whole packets forward in time by `desvio` (90 kHz) and their continuity
// counters by `ciclos` loops of `passos` packets, so that a loop sent after
// itself continues the previous one instead of jumping back.
void deslocar(uchar* dados, qint64 n, quint64 desvio, const PassosCc* passos, qint64 ciclos) {
    // The data must start on a packet boundary, since the loop steps by whole packets and does not
    // search for the sync byte. A packet without it is left untouched.
    for (qint64 o = 0; o + kTs <= n; o += kTs) {
        uchar* p = dados + o;
        if (p[0] != 0x47) continue;
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        const int controlo = (p[3] >> 4) & 3;
        // The counter has four bits, so only the remainder by 16 matters. With 1003 payload
        // packets per loop the step is 11, and in the third loop (ciclos 2) each counter moves by
        // 22, which is 6. Without this the player would see lost packets at the seam.
        if (passos) p[3] = uchar((p[3] & 0xF0) | ((p[3] + (*passos)[pid] * ciclos) & 0x0F));
        int carga = 4;
        if (controlo & 2) {
            const int comprimento = p[4];
            // Seven bytes are the least that hold a PCR: one of flags and six of clock. Bit 0x10
            // of the flags says that it is there.
            if (comprimento > 0 && (p[5] & 0x10) && comprimento >= 7) {
                uchar* pcr = p + 6;
                const quint64 base = (quint64(pcr[0]) << 25) | (quint64(pcr[1]) << 17) | (quint64(pcr[2]) << 9) |
                                     (quint64(pcr[3]) << 1) | (pcr[4] >> 7);
                const quint64 novo = (base + desvio) & kMascara33;
                // Only the 33-bit base changes. The low seven bits of the fifth byte, and the
                // sixth byte, hold reserved bits and the 27 MHz extension, which a shift by whole
                // 90 kHz ticks leaves as they are.
                pcr[0] = uchar(novo >> 25);
                pcr[1] = uchar(novo >> 17);
                pcr[2] = uchar(novo >> 9);
                pcr[3] = uchar(novo >> 1);
                pcr[4] = uchar(((novo & 1) << 7) | (pcr[4] & 0x7F));
            }
            carga += 1 + comprimento;
        }
        // Timestamps sit only where a PES packet starts (bit 0x40) in a packet with payload. The
        // 19 bytes are 9 of PES header and 5 each for PTS and DTS, so the code below stays inside
        // the packet.
        if (!(controlo & 1) || !(p[1] & 0x40) || carga + 19 > kTs) continue;
        uchar* pes = p + carga;
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1) continue;
        const int sid = pes[3];
        // Audio and video streams, and private stream 1. Other stream ids may have no such header,
        // so bytes at these offsets could be something else.
        if (!((sid >= 0xC0 && sid <= 0xEF) || sid == 0xBD)) continue;
        const int bandeiras = pes[7] >> 6;
        // The two flag bits are 2 for a PTS alone and 3 for a PTS followed by a DTS. Both move by
        // the same amount, which keeps the decoding order and the distance to the PCR.
        if (bandeiras & 2) escreverTempo(pes + 9, (lerTempo(pes + 9) + desvio) & kMascara33);
        if (bandeiras == 3) escreverTempo(pes + 14, (lerTempo(pes + 14) + desvio) & kMascara33);
    }
}

// Counts, for each of the 8192 possible PIDs, how far its continuity counter advances in one loop.
// The counter advances only on packets with payload, hence the 0x10 test. Only the remainder by 16
// is kept, and the byte-sized counts may wrap at 256 on the way because that is a multiple of 16.
PassosCc contarPassos(const QByteArray& ts) {
    PassosCc passos{};
    const auto* p = reinterpret_cast<const uchar*>(ts.constData());
    for (qint64 o = 0; o + kTs <= ts.size(); o += kTs)
        if (p[o] == 0x47 && (p[o + 3] & 0x10)) ++passos[((p[o + 1] & 0x1F) << 8) | p[o + 2]];
    for (auto& x : passos) x &= 0x0F;
    return passos;
}

// --- generation -----------------------------------------------------------------

QString fonte() {
    // The first font found wins, bold before regular. With none the result is empty, and the
    // callers leave the caption out rather than fail.
    for (const char* f :
         {"/usr/share/fonts/truetype/inter/Inter-Bold.ttf", "/usr/share/fonts/truetype/inter/Inter-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (QFileInfo::exists(QString::fromLatin1(f))) return QString::fromLatin1(f);
    return {};
}

// A value inside a filter's option list, quoted for the filter graph.
QString citado(const QString& v) {
    QString s = v;
    // The backslash is replaced first; otherwise the ones added before quotes and colons would be
    // doubled in turn.
    s.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'")).replace(u':', QLatin1String("\\:"));
    return u'\'' + s + u'\'';
}

// One output to make. The function writes to the temporary path it is given and returns false,
// with the reason in erro, when it cannot; Impl::fazer() gives the result its final name.
struct Trabalho {
    QString destino;  // file or folder; made when missing
    std::function<bool(const QString& temporario, QString* erro)> fazer;
};

bool correr(const QString& ffmpeg, QStringList argumentos, QString* erro) {
    // Prepending one by one reverses the order, so the command begins "-nostdin -hide_banner
    // -loglevel error". Without -nostdin ffmpeg would read keys from the simulator's terminal.
    argumentos.prepend(QStringLiteral("error"));
    argumentos.prepend(QStringLiteral("-loglevel"));
    argumentos.prepend(QStringLiteral("-hide_banner"));
    argumentos.prepend(QStringLiteral("-nostdin"));
    argumentos.append(QStringLiteral("-y"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ffmpeg, argumentos);
    // Up to 10 seconds to start and 5 minutes to finish. After a timeout the process is still
    // running, and the destructor of p kills it on return.
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        *erro = QStringLiteral("ffmpeg failed (%1): %2")
                    .arg(argumentos.join(u' '), QString::fromLocal8Bit(p.readAll()).trimmed().right(600));
        return false;
    }
    return true;
}

}  // namespace

// The state behind Media. preparar() fills it, and the answering methods, all const, only read it
// afterwards.
struct Media::Impl {
    OpcoesMedia o;
    QString erro;
    bool pronta = false;
    QString pasta;
    // Starting point of the live playlists' numbering, shared by all clients. The steady clock
    // keeps the numbers from jumping when the system time is changed.
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();

    struct Ciclo {
        QByteArray ts;  // one loop of the channel
        PassosCc passos{};
        QList<QByteArray> segmentos;
    };
    // Destroying a QFile removes its mapping, so these must live as long as any array made by
    // mapear(), including those inside answers still being sent. Pointers keep the QFile objects
    // in place while the vector grows.
    std::vector<std::unique_ptr<QFile>> mapas;  // keep the mappings the bodies point into
    QList<Ciclo> ciclos;
    QByteArray radio;
    QHash<QString, QByteArray> filmes;  // file name -> bytes

    // Returns the file's bytes without copying them, or an empty array when it cannot be opened or
    // mapped or has no content. The memory is read-only, so whoever edits the bytes must detach
    // first.
    QByteArray mapear(const QString& caminho) {
        auto f = std::make_unique<QFile>(caminho);
        if (!f->open(QIODevice::ReadOnly) || f->size() == 0) return {};
        uchar* m = f->map(0, f->size());
        if (!m) return {};
        const QByteArray b = QByteArray::fromRawData(reinterpret_cast<const char*>(m), f->size());
        mapas.push_back(std::move(f));
        return b;
    }

    [[nodiscard]] QString ficheiro(const QString& nome) const { return QDir(pasta).filePath(nome); }

    // Plans two jobs per look, the loop and then the segments cut from it, and last the radio.
    // Nothing runs here, but the paths are fixed now, so pasta must already be set. The segment
    // job reads the finished loop, so it has to stay behind it in the same queue.
    QList<Trabalho> planoCanais(const QString& ffmpeg) {
        QList<Trabalho> plano;
        const QString letra = fonte();
        const QList<Aspeto> lista = aspetos();
        for (qsizetype i = 0; i < lista.size(); ++i) {
            const Aspeto a = lista[i];
            const QString ts = ficheiro(QStringLiteral("canal-%1.ts").arg(i));
            plano.append({ts, [this, a, ffmpeg, letra](const QString& tmp, QString* erro) {
                              const int fps = 25;
                              // A keyframe interval of exactly one segment: at 25 frames per
                              // second, segments of 4 seconds give 100 frames. The segment job can
                              // then cut without encoding again.
                              const int gop = fps * o.segundosSegmento;
                              QString filtro;
                              if (!letra.isEmpty()) {
                                  // The caption goes through a file because its text then needs no
                                  // escaping inside the filter. The file lies beside the temporary
                                  // and is removed after the run, whether or not that succeeded.
                                  const QString textoFicheiro = tmp + QStringLiteral(".txt");
                                  QFile t(textoFicheiro);
                                  if (!t.open(QIODevice::WriteOnly) || t.write(a.texto.toUtf8()) < 0) {
                                      *erro = QStringLiteral("cannot write %1").arg(textoFicheiro);
                                      return false;
                                  }
                                  t.close();
                                  // Sizes follow the picture height: at 360 lines the letters are
                                  // 40 high, the box border 6 and the bottom margin 36. The border
                                  // does not go under 2 on tiny pictures.
                                  filtro = QStringLiteral(
                                               "drawtext=fontfile=%1:textfile=%2:fontcolor=white:fontsize=%3:"
                                               "box=1:boxcolor=black@0.6:boxborderw=%4:x=(w-tw)/2:y=h-th-%5")
                                               .arg(citado(letra), citado(textoFicheiro))
                                               .arg(o.altura / 9)
                                               .arg(qMax(2, o.altura / 60))
                                               .arg(o.altura / 10);
                              }
                              // Interlaced: twice the frame rate woven into fields, so the motion combs.
                              if (a.entrelacado)
                                  filtro += QString(filtro.isEmpty() ? "" : ",") + QStringLiteral("interlace=scan=tff");
                              // The interlace filter joins two frames into one, so a source at 50
                              // frames per second comes out at 25 and the keyframe interval above
                              // still lasts one segment.
                              QStringList args{QStringLiteral("-f"),
                                               QStringLiteral("lavfi"),
                                               QStringLiteral("-i"),
                                               QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                                                   .arg(o.largura)
                                                   .arg(o.altura)
                                                   .arg(a.entrelacado ? 2 * fps : fps)
                                                   .arg(o.segundosCiclo),
                                               QStringLiteral("-f"),
                                               QStringLiteral("lavfi"),
                                               QStringLiteral("-i"),
                                               QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                                                   .arg(a.frequencia)
                                                   .arg(o.segundosCiclo)};
                              if (!filtro.isEmpty()) args << QStringLiteral("-vf") << filtro;
                              // Equal -g and -keyint_min with scene detection off put keyframes at
                              // fixed distances. An extra or displaced one would make the segments
                              // uneven.
                              args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                                   << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt")
                                   << QStringLiteral("yuv420p") << QStringLiteral("-g") << QString::number(gop)
                                   << QStringLiteral("-keyint_min") << QString::number(gop)
                                   << QStringLiteral("-sc_threshold") << QStringLiteral("0");
                              // Encodes as interlaced with the top field first, matching scan=tff
                              // in the filter. If the two disagreed, players would show the fields
                              // in the wrong order.
                              if (a.entrelacado)
                                  args << QStringLiteral("-flags") << QStringLiteral("+ilme+ildct")
                                       << QStringLiteral("-top") << QStringLiteral("1");
                              args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
                                   << QStringLiteral("96k") << QStringLiteral("-muxdelay") << QStringLiteral("0")
                                   << QStringLiteral("-f") << QStringLiteral("mpegts") << tmp;
                              const bool ok = correr(ffmpeg, args, erro);
                              QFile::remove(tmp + QStringLiteral(".txt"));
                              return ok;
                          }});
            // HLS segments cut from the same loop (a keyframe starts every segment).
            plano.append({ficheiro(QStringLiteral("canal-%1-hls").arg(i)),
                          [ffmpeg, ts, this](const QString& tmp, QString* erro) {
                              // The temporary is a folder here. It gets its final name only when
                              // all segments are written, so a half-filled set is not taken for a
                              // finished one.
                              if (!QDir().mkpath(tmp)) {
                                  *erro = QStringLiteral("cannot create %1").arg(tmp);
                                  return false;
                              }
                              // Stream copy can cut only at keyframes. The files are numbered from
                              // 0, as carregar() looks for them, and keep the loop's running
                              // timestamps, so segmento() has to add only whole loops.
                              return correr(
                                  ffmpeg,
                                  {QStringLiteral("-i"), ts, QStringLiteral("-c"), QStringLiteral("copy"),
                                   QStringLiteral("-f"), QStringLiteral("segment"), QStringLiteral("-segment_time"),
                                   QString::number(o.segundosSegmento), QStringLiteral("-segment_format"),
                                   QStringLiteral("mpegts"), QDir(tmp).filePath(QStringLiteral("%d.ts"))},
                                  erro);
                          }});
        }
        plano.append({ficheiro(QStringLiteral("radio.mp3")), [this, ffmpeg](const QString& tmp, QString* erro) {
                          // No tag and no header frame: the loop is whole MP3 frames that can follow themselves.
                          return correr(
                              ffmpeg,
                              {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=523:beep_factor=2:sample_rate=44100:duration=%1")
                                   .arg(o.segundosCiclo),
                               QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                               QStringLiteral("96k"), QStringLiteral("-write_xing"), QStringLiteral("0"),
                               QStringLiteral("-id3v2_version"), QStringLiteral("0"), QStringLiteral("-f"),
                               QStringLiteral("mp3"), tmp},
                              erro);
                      }});
        return plano;
    }

    // The order matters: the silent video first, then the subtitles, then the variants, which read
    // those finished files. The video is encoded once and copied into each variant, so the
    // variants differ only in container, tracks and titles.
    QList<Trabalho> planoFilmes(const QString& ffmpeg) {
        QList<Trabalho> plano;
        const QString video = ficheiro(QStringLiteral("filme-video.mkv"));
        plano.append({video, [this, ffmpeg](const QString& tmp, QString* erro) {
                          // The playing time is drawn into the picture, so the position after a
                          // seek can be read from the screen. Colons separate filter options,
                          // hence the escaped one in pts\:hms.
                          QString filtro;
                          const QString letra = fonte();
                          if (!letra.isEmpty())
                              filtro = QStringLiteral(
                                           "drawtext=fontfile=%1:text='%{pts\\:hms}':fontcolor=white:fontsize=%2:"
                                           "box=1:boxcolor=black@0.6:x=(w-tw)/2:y=h-th-%3")
                                           .arg(citado(letra))
                                           .arg(o.altura / 9)
                                           .arg(o.altura / 10);
                          QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3")
                                               .arg(o.largura)
                                               .arg(o.altura)
                                               .arg(o.segundosFilme)};
                          if (!filtro.isEmpty()) args << QStringLiteral("-vf") << filtro;
                          // At 25 frames per second, -g 50 leaves at most two seconds between
                          // keyframes, which bounds how far a seek can land from its target.
                          args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                               << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
                               << QStringLiteral("-crf") << QStringLiteral("28") << QStringLiteral("-g")
                               << QStringLiteral("50") << QStringLiteral("-f") << QStringLiteral("matroska") << tmp;
                          return correr(ffmpeg, args, erro);
                      }});
        for (const QString& lingua : {QStringLiteral("por"), QStringLiteral("eng")}) {
            plano.append(
                {ficheiro(QStringLiteral("legendas-%1.srt").arg(lingua)),
                 [this, lingua](const QString& tmp, QString* erro) {
                     QFile f(tmp);
                     if (!f.open(QIODevice::WriteOnly)) {
                         *erro = QStringLiteral("cannot write %1").arg(tmp);
                         return false;
                     }
                     // SRT times are zero-padded: 3725 seconds become 01:02:05,000.
                     const auto hora = [](int s) {
                         return QStringLiteral("%1:%2:%3,000")
                             .arg(s / 3600, 2, 10, QLatin1Char('0'))
                             .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(s % 60, 2, 10, QLatin1Char('0'));
                     };
                     QByteArray srt;
                     // Cues last 3 seconds and start every 5, from second 1. A 10-second film gets
                     // 1 to 4 and 6 to 9; the next would end at 14, past the film. The first is
                     // written even for a shorter film, so the file is not empty.
                     for (int n = 1, s = 1; s + 3 <= o.segundosFilme || n == 1; ++n, s += 5) {
                         const QString linha = lingua == QLatin1String("por")
                                                   ? QStringLiteral("Legenda em português n.º %1").arg(n)
                                                   : QStringLiteral("English subtitle no. %1").arg(n);
                         srt +=
                             QStringLiteral("%1\n%2 --> %3\n%4\n\n").arg(n).arg(hora(s), hora(s + 3), linha).toUtf8();
                     }
                     return f.write(srt) == srt.size();
                 }});
        }
        struct Variante {
            QString nome;
            bool titulos;
            int faixas;  // audio and subtitle tracks each
        };
        // carregar() and responder() use these same names, so a variant renamed or added here must
        // change there too.
        for (const Variante& v : {Variante{QStringLiteral("filme-faixas.mp4"), true, 2},
                                  Variante{QStringLiteral("filme-faixas.mkv"), true, 2},
                                  Variante{QStringLiteral("filme-sem-titulos.mkv"), false, 2},
                                  Variante{QStringLiteral("filme-simples.mp4"), true, 1}}) {
            plano.append({ficheiro(v.nome), [this, ffmpeg, video, v](const QString& tmp, QString* erro) {
                              const bool mp4 = v.nome.endsWith(QLatin1String(".mp4"));
                              QStringList args{QStringLiteral("-i"), video};
                              // Each audio track is an input of its own, at 440 Hz and then 660
                              // Hz, so that a change of track can be heard.
                              for (int a = 0; a < v.faixas; ++a)
                                  args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                                       << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                                              .arg(440 + 220 * a)
                                              .arg(o.segundosFilme);
                              const bool legendas = v.faixas > 1;
                              if (legendas)
                                  args << QStringLiteral("-i") << ficheiro(QStringLiteral("legendas-por.srt"))
                                       << QStringLiteral("-i") << ficheiro(QStringLiteral("legendas-eng.srt"));
                              // Inputs are numbered in the order given: 0 the video, then the
                              // audio, then the subtitles. With two tracks the maps are 0:v, 1:a,
                              // 2:a, 3:s and 4:s, so inputs and maps must change together.
                              args << QStringLiteral("-map") << QStringLiteral("0:v");
                              for (int a = 0; a < v.faixas; ++a)
                                  args << QStringLiteral("-map") << QStringLiteral("%1:a").arg(1 + a);
                              if (legendas)
                                  for (int s = 0; s < 2; ++s)
                                      args << QStringLiteral("-map") << QStringLiteral("%1:s").arg(1 + v.faixas + s);
                              // Dropping the inputs' global metadata leaves the tags below as the
                              // ones that count.
                              args << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-c:a")
                                   << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("64k")
                                   << QStringLiteral("-map_metadata") << QStringLiteral("-1");
                              // MP4 cannot hold SRT as it is, so there the subtitles become its
                              // own text format; Matroska takes them unchanged.
                              if (legendas)
                                  args << QStringLiteral("-c:s")
                                       << (mp4 ? QStringLiteral("mov_text") : QStringLiteral("srt"));
                              const QStringList linguas{QStringLiteral("por"), QStringLiteral("eng")};
                              const QStringList audio{QStringLiteral("Português"), QStringLiteral("English")};
                              const QStringList subs{QStringLiteral("Português"), QStringLiteral("English")};
                              // The index in "-metadata:s:a:1" counts within one kind of track, so
                              // audio and subtitles both start at 0. The name lists have two
                              // entries, which limits faixas to 2.
                              for (int t = 0; t < v.faixas; ++t) {
                                  for (const auto& [tipo, nomes] :
                                       {std::pair{QStringLiteral("a"), audio}, {QStringLiteral("s"), subs}}) {
                                      if (tipo == QLatin1String("s") && !legendas) continue;
                                      const QString alvo = QStringLiteral("-metadata:s:%1:%2").arg(tipo).arg(t);
                                      if (v.titulos) {
                                          args << alvo << QStringLiteral("language=") + linguas[t];
                                          args << alvo << QStringLiteral("title=") + nomes[t];
                                          // Players commonly read an MP4 track's name from its
                                          // handler, so the title is given there as well.
                                          if (mp4) args << alvo << QStringLiteral("handler_name=") + nomes[t];
                                      } else {
                                          // Matroska gives "und" and no name; the player numbers the tracks.
                                          args << alvo << QStringLiteral("language=und") << alvo
                                               << QStringLiteral("title=");
                                      }
                                  }
                              }
                              // Puts the MP4 index at the front, so that a player can start
                              // without first fetching the end of the file.
                              if (mp4)
                                  args << QStringLiteral("-movflags") << QStringLiteral("+faststart")
                                       << QStringLiteral("-f") << QStringLiteral("mp4");
                              else args << QStringLiteral("-f") << QStringLiteral("matroska");
                              args << tmp;
                              return correr(ffmpeg, args, erro);
                          }});
        }
        return plano;
    }

    // Runs the jobs in order and stops at the first failure, since later ones may read what
    // earlier ones made. Outputs that exist are skipped, so an interrupted preparation goes on
    // where it stopped.
    bool fazer(const QList<Trabalho>& plano, QString* erroFila) {
        for (const Trabalho& t : plano) {
            if (QFileInfo::exists(t.destino)) continue;
            const QFileInfo info(t.destino);
            // Two simulators may make the same folder at once (two benchmarks
            // side by side): each writes its own temporary, and the one that
            // comes second takes the other's finished file.
            const QString tmp = info.dir().filePath(QStringLiteral(".tmp-%1-").arg(QCoreApplication::applicationPid()) +
                                                    info.fileName());
            // A job's temporary is a file or, for the HLS segments, a folder, and each needs its
            // own way of removal.
            const auto apagar = [&tmp] {
                if (QFileInfo(tmp).isDir()) QDir(tmp).removeRecursively();
                else QFile::remove(tmp);
            };
            // A process that was stopped midway may have left something under the same process id.
            apagar();
            if (!t.fazer(tmp, erroFila)) return false;
            // The rename stays within one folder, so the result appears under its final name
            // complete. That is why the mere existence of a destination can count as finished
            // work.
            if (!QDir().rename(tmp, t.destino)) {
                if (QFileInfo::exists(t.destino)) {
                    apagar();
                    continue;
                }
                *erroFila = QStringLiteral("cannot rename %1 to %2").arg(tmp, t.destino);
                return false;
            }
        }
        return true;
    }

    bool preparar(const QString& base) {
        // Interlaced H.264 needs a height that is a multiple of 4 (two fields of even height).
        o.altura = qMax(8, o.altura & ~3);
        // The yuv420p format halves the colour planes, so the width must be even: 641 becomes 640.
        // The rounding comes before the folder name and the plans, which all use the final
        // numbers.
        o.largura = qMax(8, o.largura & ~1);
        // The options that shape the files are in the folder's name. Other sizes or durations
        // therefore get a folder of their own instead of reusing files that do not fit them.
        pasta = QDir(base).filePath(QStringLiteral("v1-%1x%2-c%3-s%4-f%5")
                                        .arg(o.largura)
                                        .arg(o.altura)
                                        .arg(o.segundosCiclo)
                                        .arg(o.segundosSegmento)
                                        .arg(o.segundosFilme));
        if (!QDir().mkpath(pasta)) {
            erro = QStringLiteral("cannot create %1").arg(pasta);
            return false;
        }
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        // Building the plans runs nothing, so an empty ffmpeg path does no harm yet. It is an
        // error only when a file is missing; a complete folder works without ffmpeg installed.
        const QList<Trabalho> canais = planoCanais(ffmpeg), filmesPlano = planoFilmes(ffmpeg);
        bool falta = false;
        for (const auto* plano : {&canais, &filmesPlano})
            for (const Trabalho& t : *plano) falta = falta || !QFileInfo::exists(t.destino);
        if (falta) {
            if (ffmpeg.isEmpty()) {
                erro = QStringLiteral("ffmpeg is not on PATH; the media cannot be generated");
                return false;
            }
            if (o.aoGerar) o.aoGerar();
            // Two queues for the two cores: the film's long encode beside the channels' short ones.
            QString erroFilmes, erroCanais;
            bool okFilmes = false;
            // The two plans share no files, and each queue writes only its own result and error
            // text. Those of the thread are read after join(), which must also come before any
            // return: destroying a running std::thread ends the program.
            std::thread fio([&] { okFilmes = fazer(filmesPlano, &erroFilmes); });
            const bool okCanais = fazer(canais, &erroCanais);
            fio.join();
            if (!okFilmes || !okCanais) {
                // When both queues fail, the channels' message is the one reported.
                erro = okCanais ? erroFilmes : erroCanais;
                return false;
            }
        }
        return carregar();
    }

    bool carregar() {
        const qsizetype n = aspetos().size();
        for (qsizetype i = 0; i < n; ++i) {
            Ciclo c;
            c.ts = mapear(ficheiro(QStringLiteral("canal-%1.ts").arg(i)));
            // tsSemFim() goes from the last byte straight back to the first. A partial packet at
            // the end would put everything after the seam out of step.
            if (c.ts.isEmpty() || c.ts.size() % kTs != 0) {
                erro = QStringLiteral("channel loop %1 is not whole TS packets").arg(i);
                return false;
            }
            c.passos = contarPassos(c.ts);
            const QDir hls(ficheiro(QStringLiteral("canal-%1-hls").arg(i)));
            // Segments are looked for by number from 0, and the first absent number ends the list.
            for (int s = 0;; ++s) {
                const QString f = hls.filePath(QStringLiteral("%1.ts").arg(s));
                if (!QFileInfo::exists(f)) break;
                c.segmentos.append(mapear(f));
            }
            if (c.segmentos.isEmpty()) {
                erro = QStringLiteral("no HLS segments in %1").arg(hls.path());
                return false;
            }
            ciclos.append(c);
        }
        radio = mapear(ficheiro(QStringLiteral("radio.mp3")));
        for (const QString& f : {QStringLiteral("filme-faixas.mp4"), QStringLiteral("filme-faixas.mkv"),
                                 QStringLiteral("filme-sem-titulos.mkv"), QStringLiteral("filme-simples.mp4")})
            filmes.insert(f, mapear(ficheiro(f)));
        // An empty film clears the radio, so the single check below covers both and gives one
        // message.
        for (const QByteArray& b : std::as_const(filmes))
            if (b.isEmpty()) radio.clear();
        if (radio.isEmpty()) {
            erro = QStringLiteral("media files missing or empty in %1").arg(pasta);
            return false;
        }
        // Set last, when everything is loaded. responder() and bytesCicloCanal() look at it before
        // they index ciclos.
        pronta = true;
        return true;
    }

    // An endless answer made piece by piece from the number of bytes already sent, with no other
    // state. For a loop of 1,880,000 bytes and 10 seconds, offset 3,825,424 is loop 2 at byte
    // 65,424, so clocks move by 1,800,000 ticks. The function shares the counter table through a
    // pointer, so copying it stays cheap.
    [[nodiscard]] Resposta tsSemFim(const Ciclo& c) const {
        Resposta r;
        r.tipo = "video/mp2t";
        const qint64 duracao = qint64(o.segundosCiclo) * 90000;
        r.pecas = [ts = c.ts, passos = std::make_shared<PassosCc>(c.passos), duracao](qint64 enviados) {
            const qint64 volta = enviados / ts.size();
            const qint64 desde = enviados % ts.size();
            // A piece stops at the end of the loop even if shorter, because one piece can have
            // only one shift. In a loop of 1,880,000 bytes the last has 48,128, still whole
            // packets.
            QByteArray peca = ts.mid(desde, qMin(kPeca, ts.size() - desde));
            // When the piece is the whole loop, mid() can return the mapped array itself.
            // Detaching gives deslocar() memory of its own; writing to the read-only mapping would
            // crash.
            peca.detach();
            deslocar(reinterpret_cast<uchar*>(peca.data()), peca.size(), quint64(volta * duracao), passos.get(), volta);
            return peca;
        };
        ritmo(r, c.ts.size());
        return r;
    }

    // The loop's average rate, so that one loop takes as long to send as to play: 2,500,000 bytes
    // over 10 seconds give 250,000 per second, and 4 seconds of lead are 1,000,000 bytes.
    void ritmo(Resposta& r, qint64 bytesCiclo) const {
        r.bytesPorSegundo = double(bytesCiclo) / double(o.segundosCiclo);
        r.avancoBytes = qint64(r.bytesPorSegundo * o.segundosAvanco);
    }

    [[nodiscard]] Resposta playlist(const Ciclo& c, const QString& id) const {
        const qsizetype n = c.segmentos.size();
        const double duracao = double(o.segundosCiclo) / double(n);
        const qint64 decorrido =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
        // The first number follows from the time since inicio. With 5 segments of 2 seconds, after
        // 25 seconds the list starts at 12 and names 12 to 16. Numbers keep growing past the
        // loop's end, and segmento() folds them back.
        const qint64 primeiro = qint64(double(decorrido) / 1000.0 / duracao);
        // Between three and five entries; a loop with fewer than three segments repeats within the
        // list.
        const qint64 janela = qMax<qint64>(3, qMin<qint64>(n, 5));
        QByteArray m3u8 =
            "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(std::ceil(duracao))) +
            "\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(primeiro) + "\n";
        // The addresses are relative to the playlist, so "<id>/12.ts" comes back to responder() as
        // a path of six parts.
        for (qint64 s = primeiro; s < primeiro + janela; ++s)
            m3u8 += "#EXTINF:" + QByteArray::number(duracao, 'f', 3) + ",\n" + id.toUtf8() + '/' +
                    QByteArray::number(s) + ".ts\n";
        Resposta r;
        r.tipo = "application/vnd.apple.mpegurl";
        r.corpo = m3u8;
        // The list changes with time, and a cached copy would leave the player waiting on old
        // segments.
        r.cabecalhos.append({QByteArray("Cache-Control"), QByteArray("no-cache")});
        return r;
    }

    // The sequence must not be negative, which responder() checks. With 5 segments in a 10-second
    // loop, sequence 12 is file 2 in loop 2, moved by 1,800,000 ticks so that its time follows
    // that of 11.
    [[nodiscard]] Resposta segmento(const Ciclo& c, qint64 sequencia) const {
        const qsizetype n = c.segmentos.size();
        QByteArray corpo = c.segmentos[sequencia % n];
        corpo.detach();
        // Each segment is its own file to the player; only the clock has to go on.
        deslocar(reinterpret_cast<uchar*>(corpo.data()), corpo.size(),
                 quint64((sequencia / n) * qint64(o.segundosCiclo) * 90000), nullptr, 0);
        Resposta r;
        r.tipo = "video/mp2t";
        r.corpo = corpo;
        return r;
    }

    // Serves one of the names carregar() mapped; another name would give an empty body. The bytes
    // are not copied, so the answer depends on the mapping staying alive.
    [[nodiscard]] Resposta ficheiroFilme(const QString& nome) const {
        Resposta r;
        r.tipo = nome.endsWith(QLatin1String(".mkv")) ? "video/x-matroska" : "video/mp4";
        r.corpo = filmes.value(nome);
        r.intervalos = true;
        return r;
    }
};

Media::Media(OpcoesMedia opcoes) : d(std::make_unique<Impl>()) { d->o = std::move(opcoes); }
Media::~Media() = default;

// After a success further calls return at once and do not look at pasta, so the media cannot be
// moved to another folder this way.
bool Media::preparar(const QString& pasta) {
    if (d->pronta) return true;
    return d->preparar(pasta);
}
QString Media::erro() const { return d->erro; }
bool Media::pronta() const { return d->pronta; }

bool Media::caminhoDeMedia(const QString& caminho) {
    for (const char* prefixo : {"/live/", "/movie/", "/series/", "/timeshift/"})
        if (caminho.startsWith(QLatin1String(prefixo))) return true;
    return false;
}

QString Media::caminho(ExemploMedia e) {
    switch (e) {
    case ExemploMedia::CanalTs: return QStringLiteral("/live/demo/velora/%1.ts").arg(kPrimeiroCanal);
    case ExemploMedia::CanalHls: return QStringLiteral("/live/demo/velora/%1.m3u8").arg(kPrimeiroCanal + 1);
    case ExemploMedia::CanalEntrelacado: return QStringLiteral("/live/demo/velora/%1.ts").arg(kPrimeiroCanal + 2);
    case ExemploMedia::FilmeFaixas: return QStringLiteral("/movie/demo/velora/%1.mp4").arg(kPrimeiroFilme + 1);
    case ExemploMedia::FilmeFaixasMkv: return QStringLiteral("/movie/demo/velora/%1.mkv").arg(kPrimeiroFilme + 3);
    case ExemploMedia::FilmeSemTitulos: return QStringLiteral("/movie/demo/velora/%1.mkv").arg(kPrimeiroFilme);
    case ExemploMedia::Episodio: return QStringLiteral("/series/demo/velora/%1.mkv").arg(400002);
    case ExemploMedia::Replay:
        return QStringLiteral("/timeshift/demo/velora/60/2024-05-01:20-30/%1.ts").arg(kPrimeiroCanal);
    case ExemploMedia::Radio: return QStringLiteral("/live/demo/velora/%1.ts").arg(kPrimeiraRadio);
    case ExemploMedia::Inexistente: return QStringLiteral("/live/demo/velora/sim-404.ts");
    case ExemploMedia::Parado: return QStringLiteral("/live/demo/velora/sim-parado.ts");
    case ExemploMedia::NaoMedia: return QStringLiteral("/live/demo/velora/sim-texto.ts");
    }
    return {};
}

// Gives 0 until the media is ready, when there is no loop to index.
qint64 Media::bytesCicloCanal(int id) const { return d->pronta ? d->ciclos[aspetoDoCanal(id)].ts.size() : 0; }

Resposta Media::responder(const Pedido& p) const {
    const auto naoHa = [] {
        Resposta r;
        r.status = 404;
        r.tipo = "text/plain; charset=utf-8";
        r.corpo = "404 Not Found\n";
        return r;
    };
    // The leading slash makes the first part empty, so "/live/user/password/7.ts" has five parts
    // and an HLS segment six.
    const QStringList partes = p.caminho.split(u'/');  // "", kind, user, password, ...
    if (!d->pronta || partes.size() < 5) return naoHa();
    const QString& tipo = partes[1];
    const QString& ultimo = partes.last();
    const qsizetype ponto = ultimo.lastIndexOf(u'.');
    const QString nome = ponto < 0 ? ultimo : ultimo.left(ponto);
    const QString ext = ponto < 0 ? QString() : ultimo.mid(ponto + 1);

    if (tipo == QLatin1String("live")) {
        // The special names come before the conversion to a number, which would reject them as
        // unknown channels.
        if (partes.size() == 5 && nome == QLatin1String("sim-404")) return naoHa();
        if (partes.size() == 5 && nome == QLatin1String("sim-parado")) {
            Resposta r;
            r.tipo = "video/mp2t";
            r.parado = true;
            return r;
        }
        if (partes.size() == 5 && nome == QLatin1String("sim-texto")) {
            Resposta r;
            r.tipo = "text/html; charset=utf-8";
            r.corpo = "<html><body><h1>Servidor em manutenção</h1><p>Tente mais tarde.</p></body></html>\n";
            return r;
        }
        bool ok = false;
        if (partes.size() == 6) {  // an HLS segment: <id>/<sequence>.ts
            const int id = partes[4].toInt(&ok);
            bool okSeq = false;
            const qint64 seq = nome.toLongLong(&okSeq);
            // Radios have no segments. A negative sequence would give a negative index into the
            // list, so it ends here.
            if (!ok || !okSeq || seq < 0 || ehRadio(id) || ext != QLatin1String("ts")) return naoHa();
            return d->segmento(d->ciclos[aspetoDoCanal(id)], seq);
        }
        const int id = nome.toInt(&ok);
        if (!ok || partes.size() != 5) return naoHa();
        // Checked before the loops are used, because aspetoDoCanal() would give a radio id a
        // television picture.
        if (ehRadio(id)) {
            Resposta r;
            r.tipo = "audio/mpeg";
            // Unlike the TS loop, these bytes go out unchanged, so nothing is detached or shifted.
            // The piece still ends at the loop's end, and the next begins at byte 0.
            r.pecas = [mp3 = d->radio](qint64 enviados) {
                const qint64 desde = enviados % mp3.size();
                return mp3.mid(desde, qMin(kPeca, mp3.size() - desde));
            };
            d->ritmo(r, d->radio.size());
            return r;
        }
        const auto& ciclo = d->ciclos[aspetoDoCanal(id)];
        // Only m3u8 gives a playlist; any other extension, or none, gets the endless stream. The
        // name goes along because the segment addresses are built from it.
        if (ext == QLatin1String("m3u8")) return d->playlist(ciclo, nome);
        return d->tsSemFim(ciclo);
    }
    // Channel, start and length in the path do not matter: a replay is always the simple film.
    if (tipo == QLatin1String("timeshift")) return d->ficheiroFilme(QStringLiteral("filme-simples.mp4"));
    if (tipo == QLatin1String("movie") || tipo == QLatin1String("series")) {
        if (partes.size() != 5) return naoHa();
        bool ok = false;
        const int id = nome.toInt(&ok);
        if (!ok) return naoHa();
        // The id alone picks the variant, so an address keeps its file between requests. For
        // 400002, .mkv gives the titled tracks because it is even, and .mp4 gives the simple film
        // because it divides by 3. Other extensions are treated as MP4.
        if (ext == QLatin1String("mkv"))
            return d->ficheiroFilme(id % 2 == 0 ? QStringLiteral("filme-faixas.mkv")
                                                : QStringLiteral("filme-sem-titulos.mkv"));
        return d->ficheiroFilme(id % 3 == 0 ? QStringLiteral("filme-simples.mp4") : QStringLiteral("filme-faixas.mp4"));
    }
    return naoHa();
}

}  // namespace velora::sim
