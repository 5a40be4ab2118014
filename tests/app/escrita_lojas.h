#pragma once
// What the store writer (escritor_lojas.cpp) writes at each step of its loop,
// shared with the test that kills it (escrita_lojas_test.cpp): step i gives
// every file of the support folder one content of its own, so a file read
// after a kill tells which step wrote it.
#include "brand/brand.h"
#include "gateway/gateway.h"
#include "models/xt_item.h"
#include "notifications/notifications.h"
#include "stores/favorites.h"
#include "stores/som.h"
#include "stores/ultimo_canal.h"
#include "updater/updater.h"

#include "base/app_paths.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>

namespace velora::teste::escrita {

// The favourite toggled at step i: one of seven, so each comes and goes.
inline XtItem itemDe(int i) {
    XtItem it;
    const int k = i % 7;
    it.kind = k % 2 ? QStringLiteral("movie") : QStringLiteral("live");
    it.id = QString::number(100 + k);
    it.name = QStringLiteral("Canal Ç %1").arg(k);
    it.setEnderecos(QByteArray("https://img.example/") + QByteArray::number(k) + ".png",
                    QByteArray("https://tv.example/") + QByteArray::number(k) + ".ts");
    return it;
}

// The entry the store keeps for an item, as it keeps it.
inline Favorites::Entrada entradaDe(const XtItem& it) {
    return {{QStringLiteral("kind"), it.kind},
            {QStringLiteral("id"), it.id},
            {QStringLiteral("name"), it.name},
            {QStringLiteral("icon"), it.icon().value_or(QString())},
            {QStringLiteral("url"), it.url()}};
}

// The favourites after step i's toggle, from those before it.
inline QList<Favorites::Entrada> alternar(QList<Favorites::Entrada> lista, int i) {
    const XtItem it = itemDe(i);
    for (qsizetype k = 0; k < lista.size(); ++k) {
        if (lista[k].value(0).second == it.kind && lista[k].value(1).second == it.id) {
            lista.removeAt(k);
            return lista;
        }
    }
    lista.append(entradaDe(it));
    return lista;
}

// Never within half a point of the default (70): the store keeps such a change to itself.
inline double volumeDe(int i) { return 11.25 + (i % 40) * 2; }
inline QString canalDe(int i) { return QStringLiteral("canal-%1").arg(i); }
// When the viewer last looked at the news (the clock the writer's step sets).
inline qint64 vistoDe(int i) { return 1'700'000'000 + i; }
inline QString snDe(int i) {
    return QStringLiteral("MAC-%1-0000-0000").arg(i % 0x10000, 4, 16, QLatin1Char('0')).toUpper();
}
inline bool logoutDe(int i) { return i % 3 == 0; }
// A logo the size of a real one: each step's differs from its first bytes on.
inline QByteArray logoDe(int i) {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    b += QByteArray::number(i);
    b += QByteArray(48 * 1024, char('a' + i % 26));
    return b;
}
// The update step i records as ready in "atualizacao/pronta.json".
inline QString versaoProntaDe(int i) { return QStringLiteral("0.%1.0").arg(i); }
inline QString instaladorDe(int i) {
    return AppPaths::updates() + QStringLiteral("/Velora-%1.zip").arg(versaoProntaDe(i));
}
inline QString sha256De(int i) { return QString::number(i, 16).rightJustified(64, QLatin1Char('0')); }

// The brand step i holds (and writes into "brand.json").
inline void marcaDe(int i) {
    Brand::nome = QStringLiteral("Marca %1").arg(i);
    Brand::acento = QColor::fromRgb(i % 256, (i / 256) % 256, 200);
    Brand::logo = QStringLiteral("https://marca.example/logo-%1.png").arg(i);
    Brand::logoOk = Brand::logo;
    Brand::suporte = QStringLiteral("apoio-%1@marca.example").arg(i);
}

// Every file the app writes in the support folder, by the name the test
// checks it under. The swap script's result ("swap_result.json") is written
// by the script, not the app: its own test kills the script.
inline const QStringList kFicheiros = {
    QStringLiteral("favs.json"),  QStringLiteral("som.json"),    QStringLiteral("ultimo_canal.json"),
    QStringLiteral("notif.json"), QStringLiteral("brand.json"),  QStringLiteral("brand_logo.img"),
    QStringLiteral("sn.txt"),     QStringLiteral("logout.flag"), QStringLiteral("atualizacao/pronta.json"),
};

// The content of each file after step i (none: the file is absent), given the
// favourites after that step.
inline std::optional<QByteArray> conteudoDe(const QString& ficheiro, int i,
                                            const QList<Favorites::Entrada>& favoritos) {
    if (ficheiro == QLatin1String("favs.json")) return Favorites::codificar(favoritos);
    if (ficheiro == QLatin1String("som.json")) return Som::codificar(volumeDe(i));
    if (ficheiro == QLatin1String("ultimo_canal.json")) return UltimoCanal::codificar(canalDe(i));
    // The writer never loads the marks: the news were never announced (0).
    if (ficheiro == QLatin1String("notif.json")) return ContentNotifications::codificar(vistoDe(i), 0);
    if (ficheiro == QLatin1String("brand.json")) {
        marcaDe(i);
        return Brand::conteudo();
    }
    if (ficheiro == QLatin1String("brand_logo.img")) return logoDe(i);
    if (ficheiro == QLatin1String("sn.txt")) return snDe(i).toUtf8();
    if (ficheiro == QLatin1String("atualizacao/pronta.json"))
        return Updater::conteudoFicha(versaoProntaDe(i), instaladorDe(i), sha256De(i));
    if (ficheiro == QLatin1String("logout.flag")) {
        if (logoutDe(i)) return QByteArray("1");
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace velora::teste::escrita
