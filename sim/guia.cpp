/*
 * Builds a channel's day by drawing lengths and titles from a generator seeded with the channel
 * and the date, so nothing is stored and a later call rebuilds the same list. The other two
 * functions are windows over that one: the first joins two days, the second drops what has already
 * ended.
 */
#include "guia.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace velora::sim {

namespace {

struct Emissao {
    const char* titulo;
    const char* descricao;
};

const Emissao kEmissoes[] = {
    {"Telejornal", "As notícias do dia, em Portugal e no mundo."},
    {"Bom Dia", "Informação, conversa e música para começar o dia."},
    {"Jornal da Tarde", "O essencial da atualidade à hora de almoço."},
    {"Grande Reportagem", "Histórias contadas por quem as viveu."},
    {"Futebol: Liga em Direto", "Transmissão do jogo da jornada, com análise ao intervalo."},
    {"Resumo da Jornada", "Os golos e os lances de todos os jogos."},
    {"Sessão da Noite", "Um filme escolhido para ver em família."},
    {"Oceanos", "Documentário sobre a vida nas profundezas do Atlântico."},
    {"Desenhos Animados", "Aventuras para os mais novos."},
    {"Quem Sabe Ganha", "Concurso de cultura geral com prémios em cada ronda."},
    {"Marés Vivas", "Novela: segredos de família numa vila piscatória."},
    {"Rotas do Mundo", "Magazine de viagens por lugares pouco conhecidos."},
    {"Debate da Semana", "Os temas da semana em discussão, com convidados."},
    {"Música ao Vivo", "Concertos gravados nos palcos do país."},
    {"Sabores de Portugal", "Receitas tradicionais, região a região."},
    {"Meteorologia", "O estado do tempo para os próximos dias."},
};
constexpr int kNumEmissoes = int(sizeof kEmissoes / sizeof kEmissoes[0]);
const int kDuracoesMin[] = {30, 45, 60, 60, 90, 120};

}  // namespace

QList<Programa> programasDoDia(int canal, QDate dia) {
    const qint64 inicioDia = QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch();
    const qint64 fimDia = QDateTime(dia.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    // The seed is unsigned, so a large product wraps. Keep the order of the draws below, length
    // first and title second, or the guides change.
    QRandomGenerator g(quint32(canal) * 7919u + quint32(dia.toJulianDay()));
    QList<Programa> lista;
    for (qint64 t = inicioDia; t < fimDia;) {
        // The last programme is cut at midnight so that the next day starts without a gap: 120
        // minutes drawn at 23:30 become 30.
        const qint64 fim = qMin(fimDia, t + 60 * kDuracoesMin[g.bounded(int(std::size(kDuracoesMin)))]);
        const Emissao& e = kEmissoes[g.bounded(kNumEmissoes)];
        lista.append({t, fim, QString::fromUtf8(e.titulo), QString::fromUtf8(e.descricao), int(lista.size())});
        t = fim;
    }
    return lista;
}

QList<Programa> programasDoGuia(int canal, QDate dia) {
    constexpr int kDoDiaSeguinte = 3;  // as many as the stage shows coming
    QList<Programa> lista = programasDoDia(canal, dia);
    // first() needs that many elements; a 24-hour day in pieces of at most 120 minutes has at
    // least 12. The added entries count ordem from 0 again.
    lista.append(programasDoDia(canal, dia.addDays(1)).first(kDoDiaSeguinte));
    return lista;
}

// A programme ending exactly at agora is left out. The search stops after three days, so a large
// limite can give fewer.
QList<Programa> programasDesde(int canal, qint64 agora, int limite) {
    QList<Programa> lista;
    QDate dia = QDateTime::fromSecsSinceEpoch(agora).date();
    for (int dias = 0; dias < 3 && lista.size() < limite; ++dias, dia = dia.addDays(1))
        for (const Programa& p : programasDoDia(canal, dia))
            if (p.fim > agora && lista.size() < limite) lista.append(p);
    return lista;
}

}  // namespace velora::sim
