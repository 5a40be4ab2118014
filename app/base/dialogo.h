#pragma once
// What a modal dialog says, as C++ decides it; how it looks (icon, width,
// buttons and their colours, the backdrop) belongs to Dialogos.qml, by kind.
#include <QString>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace velora {

// The kinds of dialog, as QML names them (TipoDialogo.Novidades, …).
namespace TipoDialogo {
Q_NAMESPACE
QML_ELEMENT
enum class Tipo {
    Novidades,       // new films and series: "Mais tarde" / "Ver"; a click outside closes it
    Conflito,        // the session is in use elsewhere: "Fechar" / "Usar aqui"
    Atualizacao,     // an update is offered: "Mais tarde" / "Atualizar agora"
    TerminarSessao,  // sign out of this device: "Cancelar" / "Terminar sessão" (in red)
};
Q_ENUM_NS(Tipo)
}  // namespace TipoDialogo

class Dialogo {
    Q_GADGET
    QML_VALUE_TYPE(dialogo)
    Q_PROPERTY(velora::TipoDialogo::Tipo tipo MEMBER tipo)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString corpo MEMBER corpo)
    Q_PROPERTY(QStringList linhas MEMBER linhas)
    Q_PROPERTY(int mais MEMBER mais)

public:
    using Tipo = TipoDialogo::Tipo;

    Tipo tipo = Tipo::Conflito;
    QString titulo;
    QString corpo;
    QStringList linhas;  // one-line rows, each shown as plain text (names from the gateway)
    int mais = 0;        // rows left out of `linhas`, said in one grey row when there are any
};

}  // namespace velora
