// The simulator's media: what players get at the playable addresses, checked
// down to the bytes (TS packets, HLS playlists, MP4 boxes, MP3 frames), with a
// tiny generated set (2-second loops at 160x90).

#include "cliente_teste.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velora;
using sim::ExemploMedia;
using sim::Simulador;

namespace {

// Tells tipos which check to apply to a body. Nenhum stands for an answer whose headers arrive but
// whose body does not.
enum class Conteudo { Ts, Hls, Mp4, Mkv, Mp3, Texto, Nenhum };

// Sync byte at every packet start, whole packets only.
bool pacotesTs(const QByteArray& b) {
    // Asking for at least four packets, 752 bytes, keeps a short body from passing on a chance
    // 0x47.
    if (b.size() < 188 * 4) return false;
    // Bytes after the last whole packet are not looked at: in a body of 1000 bytes five packets
    // are checked and the last 60 bytes ignored.
    for (qsizetype o = 0; o + 188 <= b.size(); o += 188)
        if (uchar(b[o]) != 0x47) return false;
    return true;
}

// The DTS (or PTS) of each video PES start, in stream order.
QList<qint64> temposVideo(const QByteArray& b) {
    QList<qint64> tempos;
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    for (qsizetype o = 0; o + 188 <= b.size(); o += 188) {
        const uchar* t = p + o;
        // Only a packet that starts a new unit and carries payload can hold a PES header.
        if (!(t[1] & 0x40) || !(t[3] & 0x10)) continue;
        // The payload follows the 4-byte header and, if present, the adaptation field, which is
        // one length byte plus that many bytes. A length of 7 puts the payload at 4 + 1 + 7 = 12.
        const int carga = 4 + ((t[3] & 0x20) ? 1 + t[4] : 0);
        // The DTS ends at byte 18 of the PES header, so 19 bytes must fit in this packet. A header
        // that starts later than byte 169 is left out of the list.
        if (carga + 19 > 188) continue;
        const uchar* pes = t + carga;
        // A PES header opens with 0, 0, 1, and stream ids 0xE0 to 0xEF are video, so audio is
        // passed over.
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || (pes[3] & 0xF0) != 0xE0) continue;
        // Both flag bits set means a PTS at byte 9 followed by a DTS at byte 14; otherwise the
        // stamp at byte 9 is used.
        const uchar* ts = (pes[7] >> 6) == 3 ? pes + 14 : pes + 9;
        // The 33-bit stamp is split into 3, 15 and 15 bits with marker bits between them, which
        // the shifts drop. For 90000, one second of the 90 kHz clock, the last three bytes are 5,
        // 191 and 33, giving 65536 + 24448 + 16.
        tempos.append((qint64((ts[0] >> 1) & 7) << 30) | (qint64(ts[1]) << 22) | (qint64(ts[2] >> 1) << 15) |
                      (qint64(ts[3]) << 7) | qint64(ts[4] >> 1));
    }
    return tempos;
}

}  // namespace

// One generated media set and one simulator serve all tests. pedir starts a request, ler collects
// as much of the body as a test needs, and fechar ends answers that would go on. The directory is
// declared before the simulator, so it is removed after the simulator is destroyed.
class TestSimMedia : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    std::unique_ptr<Simulador> sim_;
    QNetworkAccessManager rede_;

    // Returns the reply while it is still running, since some answers do not end. The caller has
    // to release it, with fechar or deleteLater.
    QNetworkReply* pedir(const QString& url, const QByteArray& intervalo = {}) {
        QNetworkRequest pedido{QUrl(url)};
        QSslConfiguration tls = pedido.sslConfiguration();
        tls.addCaCertificates(QSslCertificate::fromData(sim_->caPem()));
        pedido.setSslConfiguration(tls);
        if (!intervalo.isEmpty()) pedido.setRawHeader("Range", intervalo);
        return rede_.get(pedido);  // no gateway key: players send none
    }

    // Reads until the answer ends or at least `bastam` bytes came, then lets go.
    static QByteArray ler(QNetworkReply* r, qint64 bastam = -1) {
        // Without a limit this reads to the end, so it suits only answers that have one. With a
        // limit the result may be longer, because whatever has arrived is taken whole.
        QByteArray corpo;
        while (!r->isFinished() && (bastam < 0 || corpo.size() < bastam)) {
            if (!r->bytesAvailable()) {
                // More bytes or the end, whichever comes first.
                QEventLoop espera;
                QObject::connect(r, &QNetworkReply::readyRead, &espera, &QEventLoop::quit);
                QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
                QTimer::singleShot(20000, &espera, &QEventLoop::quit);
                if (!r->isFinished()) espera.exec();
            }
            corpo += r->readAll();
            if (!r->bytesAvailable() && !r->isFinished() && r->error() != QNetworkReply::NoError) break;
        }
        // A reply that finished before the loop began still has its whole body waiting here.
        corpo += r->readAll();
        return corpo;
    }

    static void fechar(QNetworkReply* r) {
        // An endless channel would keep sending until it is cut off. On a finished reply abort has
        // no effect.
        r->abort();
        r->deleteLater();
    }

private slots:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        sim_ = std::make_unique<Simulador>();
        bool avisado = false;
        QVERIFY2(sim_->ativarMedia(pasta_.path(), {.segundosCiclo = 2,
                                                   .segundosSegmento = 1,
                                                   .segundosFilme = 2,
                                                   .largura = 160,
                                                   .altura = 88,
                                                   .segundosAvanco = 600,
                                                   .aoGerar = [&] { avisado = true; }}),
                 qPrintable(sim_->erro()));
        // The callback writes to a local variable, so this check holds only if generation was
        // reported before ativarMedia returned.
        QVERIFY(avisado);
        QVERIFY(sim_->iniciar());
    }

    void tipos_data() {
        QTest::addColumn<ExemploMedia>("exemplo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<Conteudo>("conteudo");
        QTest::newRow("canal TS") << ExemploMedia::CanalTs << 200 << QByteArray("video/mp2t") << Conteudo::Ts;
        QTest::newRow("canal entrelaçado")
            << ExemploMedia::CanalEntrelacado << 200 << QByteArray("video/mp2t") << Conteudo::Ts;
        QTest::newRow("canal HLS") << ExemploMedia::CanalHls << 200 << QByteArray("application/vnd.apple.mpegurl")
                                   << Conteudo::Hls;
        QTest::newRow("filme MP4") << ExemploMedia::FilmeFaixas << 200 << QByteArray("video/mp4") << Conteudo::Mp4;
        QTest::newRow("filme MKV") << ExemploMedia::FilmeSemTitulos << 200 << QByteArray("video/x-matroska")
                                   << Conteudo::Mkv;
        QTest::newRow("episódio") << ExemploMedia::Episodio << 200 << QByteArray("video/x-matroska") << Conteudo::Mkv;
        QTest::newRow("replay") << ExemploMedia::Replay << 200 << QByteArray("video/mp4") << Conteudo::Mp4;
        QTest::newRow("rádio") << ExemploMedia::Radio << 200 << QByteArray("audio/mpeg") << Conteudo::Mp3;
        QTest::newRow("404") << ExemploMedia::Inexistente << 404 << QByteArray("text/plain") << Conteudo::Texto;
        QTest::newRow("não é media") << ExemploMedia::NaoMedia << 200 << QByteArray("text/html") << Conteudo::Texto;
        QTest::newRow("parado") << ExemploMedia::Parado << 200 << QByteArray("video/mp2t") << Conteudo::Nenhum;
    }

    void tipos() {
        QFETCH(ExemploMedia, exemplo);
        QFETCH(int, status);
        QFETCH(QByteArray, tipo);
        QFETCH(Conteudo, conteudo);
        QNetworkReply* r = pedir(sim_->urlMedia(exemplo));
        if (conteudo == Conteudo::Nenhum) {
            // The end of this answer cannot be waited for, so the arrival of the headers is. The
            // spy is created before the event loop runs again, so it cannot miss the signal.
            QVERIFY(QSignalSpy(r, &QNetworkReply::metaDataChanged).wait(20000));
            QVERIFY(!r->isFinished());
            QCOMPARE(r->readAll(), QByteArray());
        } else {
            // 64 KiB is enough to recognise each kind and puts a bound on the endless channels;
            // shorter answers simply end earlier.
            const QByteArray corpo = ler(r, 64 * 1024);
            QVERIFY2(!corpo.isEmpty(), qPrintable(r->errorString()));
            switch (conteudo) {
            // The limit can cut a packet in two: 65536 bytes hold 348 whole packets, or 65424
            // bytes.
            case Conteudo::Ts: QVERIFY(pacotesTs(corpo.left(corpo.size() / 188 * 188))); break;
            case Conteudo::Hls: {
                QVERIFY(corpo.startsWith("#EXTM3U\n"));
                QVERIFY(corpo.contains("#EXT-X-MEDIA-SEQUENCE:"));
                QByteArray segmento;
                // In a playlist, lines that are neither blank nor start with # are addresses, so
                // the first such line is the first segment.
                for (const QByteArray& linha : corpo.split('\n'))
                    if (!linha.isEmpty() && !linha.startsWith('#')) {
                        segmento = linha;
                        break;
                    }
                QVERIFY(!segmento.isEmpty());
                // The segment may be given relative to the playlist, so it is resolved against the
                // playlist's address.
                QNetworkReply* s = pedir(r->url().resolved(QUrl(QString::fromUtf8(segmento))).toString());
                const QByteArray ts = ler(s);
                QCOMPARE(s->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
                QCOMPARE(s->header(QNetworkRequest::ContentTypeHeader).toByteArray(), QByteArray("video/mp2t"));
                QVERIFY(pacotesTs(ts));
                s->deleteLater();
                break;
            }
            // An MP4 box starts with a 4-byte size, so the type of the first one is at offset 4.
            case Conteudo::Mp4: QCOMPARE(corpo.mid(4, 4), QByteArray("ftyp")); break;
            case Conteudo::Mkv: QVERIFY(corpo.startsWith("\x1A\x45\xDF\xA3")); break;
            // An MP3 frame begins with eleven set bits. The casts matter where char is signed,
            // since 0xFF would then compare as -1.
            case Conteudo::Mp3: QVERIFY(uchar(corpo[0]) == 0xFF && (uchar(corpo[1]) & 0xE0) == 0xE0); break;
            case Conteudo::Texto: QVERIFY(!pacotesTs(corpo) && !corpo.contains("ftyp")); break;
            case Conteudo::Nenhum: break;
            }
        }
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QVERIFY2(r->header(QNetworkRequest::ContentTypeHeader).toByteArray().startsWith(tipo),
                 r->header(QNetworkRequest::ContentTypeHeader).toByteArray().constData());
        fechar(r);
    }

    // A seek is a Range request: 206 with exactly those bytes of the whole file.
    void intervalos() {
        QNetworkReply* todo = pedir(sim_->urlMedia(ExemploMedia::FilmeFaixas));
        const QByteArray ficheiro = ler(todo);
        QCOMPARE(todo->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(todo->header(QNetworkRequest::ContentLengthHeader).toLongLong(), ficheiro.size());
        // Guarantees that the 1000 bytes asked for from the middle exist: at 4097 bytes the range
        // would be 2048 to 3047.
        QVERIFY(ficheiro.size() > 4096);
        todo->deleteLater();

        const qint64 de = ficheiro.size() / 2;
        // Both ends of a byte range are included, so de to de + 999 is 1000 bytes. For a file of
        // 5000 bytes the answer must say "bytes 2500-3499/5000".
        QNetworkReply* r = pedir(sim_->urlMedia(ExemploMedia::FilmeFaixas),
                                 "bytes=" + QByteArray::number(de) + "-" + QByteArray::number(de + 999));
        const QByteArray parte = ler(r);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
        QCOMPARE(r->rawHeader("Content-Range"), "bytes " + QByteArray::number(de) + "-" + QByteArray::number(de + 999) +
                                                    "/" + QByteArray::number(ficheiro.size()));
        QCOMPARE(parte, ficheiro.mid(de, 1000));
        r->deleteLater();
    }

    // An endless channel goes on past its loop with its clock going forward.
    void semFim() {
        const qint64 ciclo = sim_->media()->bytesCicloCanal(1001);
        QVERIFY(ciclo > 0);
        QNetworkReply* r = pedir(sim_->urlMedia(ExemploMedia::CanalTs));
        // Two and a half loops cross the point where the loop restarts twice.
        const QByteArray corpo = ler(r, ciclo * 5 / 2);
        QVERIFY(!r->isFinished());
        fechar(r);
        QVERIFY(corpo.size() >= ciclo * 5 / 2);
        const QByteArray inteiros = corpo.left(corpo.size() / 188 * 188);
        QVERIFY(pacotesTs(inteiros));
        // The first byte of the second loop must begin a packet, so the restart does not break the
        // packet alignment.
        QCOMPARE(inteiros.mid(ciclo, 4).at(0), '\x47');
        const QList<qint64> tempos = temposVideo(inteiros);
        QVERIFY(tempos.size() > 2 * 2 * 25);  // two loops of two seconds at 25 frames a second
        // Sending the same loop again with unchanged stamps would jump back about two seconds at
        // the restart and fail here. Decode times are used where present because display times can
        // go backwards when frames are reordered.
        for (qsizetype i = 1; i < tempos.size(); ++i)
            QVERIFY2(tempos[i] > tempos[i - 1],
                     qPrintable(QStringLiteral("frame %1: %2 after %3").arg(i).arg(tempos[i]).arg(tempos[i - 1])));
    }
};

// The tests inspect bytes and play nothing, so no display is needed.
QTEST_GUILESS_MAIN(TestSimMedia)
#include "sim_media_test.moc"
