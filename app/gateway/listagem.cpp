#include "listagem.h"

#include "base/json_leniente.h"
#include "base/prioridade.h"
#include "base/reinicio.h"

#include <QJsonArray>
#include <atomic>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

namespace velora {
namespace {

using Forma = LeitorListagem::Forma;
using Elemento = simdjson::dom::element;

// Bytes of complete elements handed to simdjson at a time: large enough that
// the per-parse cost vanishes, small enough that its buffers stay small.
constexpr size_t kLote = size_t(1) << 20;
// A worker task starts once this much is queued (or the body has ended).
constexpr qsizetype kMinimoPorTarefa = 256 * 1024;
// Beyond this much queued, the reading of the body waits for the worker.
constexpr qsizetype kMaximoEmFila = 4 << 20;

const QString kNaoJson = QStringLiteral("resposta que não é JSON");
const QString kNaoObjeto = QStringLiteral("entrada da listagem que não é um objeto JSON");
const QString kEntradaGrande = QStringLiteral("entrada da listagem demasiado grande");
const QString kDemasiadas = QStringLiteral("listagem com demasiadas entradas");
const QString kRespostaGrande = QStringLiteral("resposta demasiado grande");

inline bool branco(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline QString deUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The text form of a value, exactly as json::texto gives it for Qt's reading of
// the same JSON; none for null.
std::optional<QString> texto(Elemento v) {
    using T = simdjson::dom::element_type;
    switch (v.type()) {
    case T::STRING: return deUtf8(v.get_string().value_unsafe());
    case T::INT64: return QString::number(v.get_int64().value_unsafe());
    // Beyond qint64 Qt holds the number as a double; so do we.
    case T::UINT64: return json::textoNumero(double(v.get_uint64().value_unsafe()));
    case T::DOUBLE: return json::textoNumero(v.get_double().value_unsafe());
    case T::BOOL: return v.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case T::NULL_VALUE: return std::nullopt;
    case T::ARRAY:
    case T::OBJECT: {
        // Rare in listings: Qt's compact form, as json::texto writes it.
        const std::string m = simdjson::minify(v);
        const auto q = json::ler(QByteArray::fromRawData(m.data(), qsizetype(m.size())));
        return q ? json::texto(*q) : QString();
    }
    }
    return std::nullopt;
}

inline bool presente(const std::optional<Elemento>& e) { return e && !e->is_null(); }

inline QString textoOuVazio(const std::optional<Elemento>& e) { return e ? texto(*e).value_or(QString()) : QString(); }

// The value's text form in UTF-8: a JSON text as simdjson holds it, anything
// else through texto() into `outro`.
inline QByteArrayView utf8(const std::optional<Elemento>& e, QByteArray& outro) {
    if (!e) return {};
    if (e->is_string()) {
        const std::string_view s = e->get_string().value_unsafe();
        return QByteArrayView(s.data(), qsizetype(s.size()));
    }
    outro = texto(*e).value_or(QString()).toUtf8();
    return outro;
}

// json::inteiroDeTexto of the value's text form, without building a QString
// for the usual case of an ASCII text.
qint64 inteiroDeTexto(Elemento v) {
    if (v.is_string()) {
        const std::string_view s = v.get_string().value_unsafe();
        bool ascii = true;
        for (char c : s) ascii &= static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            bool ok = false;
            const qint64 n = QByteArrayView(s.data(), qsizetype(s.size())).trimmed().toLongLong(&ok, 10);
            return ok ? n : 0;
        }
    }
    return json::inteiroDeTexto(texto(v).value_or(QString()));
}

XtItem item(simdjson::dom::object o, const QString& kind, std::string_view chaveId) {
    std::optional<Elemento> id, nome, icone, capa, url, adicionado, modificado, arquivo;
    // One pass over the members; a repeated key keeps its last value, as in Qt.
    for (const auto campo : o) {
        const std::string_view k = campo.key;
        switch (k.size()) {
        case 4:
            if (k == "name") nome = campo.value;
            break;
        case 5:
            if (k == "added") adicionado = campo.value;
            else if (k == "cover") capa = campo.value;
            break;
        case 6:
            if (k == "vl_url") url = campo.value;
            break;
        case 9:
            if (k == chaveId) id = campo.value;
            break;
        case 10:
            if (k == "tv_archive") arquivo = campo.value;
            break;
        case 11:
            if (k == "stream_icon") icone = campo.value;
            break;
        case 13:
            if (k == "last_modified") modificado = campo.value;
            break;
        default: break;
        }
    }
    XtItem it;
    it.kind = kind;
    it.id = textoOuVazio(id);
    it.name = textoOuVazio(nome);
    // An empty "stream_icon" means no icon; "cover" only when it is absent or null.
    const auto& escolhido = presente(icone) ? icone : capa;
    QByteArray outroIcone, outroUrl;
    it.setEnderecos(utf8(escolhido, outroIcone), utf8(url, outroUrl));
    if (presente(adicionado)) it.added = inteiroDeTexto(*adicionado);
    else if (presente(modificado)) it.added = inteiroDeTexto(*modificado);
    if (arquivo) {
        it.tvArchive =
            arquivo->is_string() ? arquivo->get_string().value_unsafe() == "1" : texto(*arquivo) == QLatin1String("1");
    }
    return it;
}

XtCat categoria(simdjson::dom::object o) {
    std::optional<Elemento> id, nome;
    for (const auto campo : o) {
        if (campo.key == "category_id") id = campo.value;
        else if (campo.key == "category_name") nome = campo.value;
    }
    return {textoOuVazio(id), textoOuVazio(nome)};
}

}  // namespace

// ---- LeitorListagem ----------------------------------------------------------

struct LeitorListagem::Impl {
    // Where the scanner stands between the list's own brackets and commas.
    enum class Estado { Inicio, AposAbrir, AposVirgula, NoElemento, AposElemento, Fim, Outro, Erro };

    Forma forma;
    QString kind;
    std::string chaveId;

    Estado estado = Estado::Inicio;
    std::string guardado;   // bytes not consumed yet: an unfinished element, or a body that is not a list
    size_t pos = 0;         // next byte to scan, relative to the bytes at hand
    size_t inicioElem = 0;  // start of the element being scanned
    int prof = 0;           // nesting inside that element
    bool emTexto = false;
    bool escape = false;
    qsizetype contados = 0;      // elements found so far
    size_t inicioCompletos = 0;  // complete elements not parsed yet: from here ...
    std::vector<size_t> fins;    // ... to each of these ends

    simdjson::dom::parser parser;
    std::string lote;
    QList<XtItem> itens;
    QList<XtCat> categorias;
    QString erro;

    bool falhar(const QString& e) {
        erro = e;
        estado = Estado::Erro;
        guardado.clear();
        guardado.shrink_to_fit();
        return false;
    }

    // Inside a text: skips to just after its closing quote (emTexto cleared), or
    // to `fim` when the text goes on in the next piece. Texts are most of a
    // listing, so quotes are found with memchr rather than byte by byte.
    const char* fimDoTexto(const char* p, const char* fim) {
        if (escape) {  // the piece before ended on a backslash
            escape = false;
            if (++p >= fim) return fim;
        }
        for (;;) {
            const auto* aspa = static_cast<const char*>(std::memchr(p, '"', size_t(fim - p)));
            const char* limite = aspa ? aspa : fim;
            // A quote (or the end of the piece) after an odd run of backslashes is escaped.
            const char* r = limite;
            while (r > p && r[-1] == '\\') --r;
            const bool impar = (limite - r) % 2 == 1;
            if (!aspa) {
                escape = impar;
                return fim;
            }
            p = aspa + 1;
            if (!impar) {
                emTexto = false;
                return p;
            }
        }
    }

    // Finds element boundaries in [base+pos, base+n), checking the list's own
    // syntax (brackets, commas, blanks); each element's inside is left to the parser.
    bool varrer(const char* base, size_t n) {
        const char* p = base + pos;
        const char* const fim = base + n;
        while (p < fim) {
            switch (estado) {
            case Estado::Inicio:
                if (branco(*p)) {
                    ++p;
                    break;
                }
                if (*p == '[') {
                    estado = Estado::AposAbrir;
                    ++p;
                    break;
                }
                estado = Estado::Outro;  // some other JSON value, or none: judged at the end
                p = fim;
                break;
            case Estado::AposAbrir:
            case Estado::AposVirgula:
                if (branco(*p)) {
                    ++p;
                    break;
                }
                if (*p == '{') {
                    estado = Estado::NoElemento;
                    inicioElem = size_t(p - base);
                    prof = 1;
                    emTexto = escape = false;
                    ++p;
                    break;
                }
                if (*p == ']' && estado == Estado::AposAbrir) {
                    estado = Estado::Fim;
                    ++p;
                    break;
                }
                return falhar(*p == ']' || *p == ',' ? kNaoJson : kNaoObjeto);
            case Estado::NoElemento:
                while (p < fim) {
                    if (emTexto) {
                        p = fimDoTexto(p, fim);
                        continue;
                    }
                    const char c = *p++;
                    if (c == '"') {
                        emTexto = true;
                    } else if (c == '{' || c == '[') {
                        ++prof;
                    } else if ((c == '}' || c == ']') && --prof == 0) {
                        if (size_t(p - base) - inicioElem > size_t(LeitorListagem::kMaximoElemento))
                            return falhar(kEntradaGrande);
                        if (++contados > LeitorListagem::kMaximoElementos) return falhar(kDemasiadas);
                        if (fins.empty()) inicioCompletos = inicioElem;
                        fins.push_back(size_t(p - base));
                        estado = Estado::AposElemento;
                        break;
                    }
                }
                break;
            case Estado::AposElemento:
                if (branco(*p)) {
                    ++p;
                    break;
                }
                if (*p == ',') {
                    estado = Estado::AposVirgula;
                    ++p;
                    break;
                }
                if (*p == ']') {
                    estado = Estado::Fim;
                    ++p;
                    break;
                }
                return falhar(kNaoJson);
            case Estado::Fim:
                if (branco(*p)) {
                    ++p;
                    break;
                }
                return falhar(kNaoJson);
            case Estado::Outro: p = fim; break;
            case Estado::Erro: return false;
            }
        }
        pos = size_t(p - base);
        return true;
    }

    // Reads [a, b) of the bytes at hand: complete elements with what lies
    // between them, wrapped as one array.
    bool lerLote(const char* base, size_t a, size_t b) {
        const size_t n = b - a + 2;
        lote.resize(n + simdjson::SIMDJSON_PADDING);
        lote[0] = '[';
        std::memcpy(lote.data() + 1, base + a, b - a);
        lote[n - 1] = ']';
        simdjson::dom::array lista;
        if (parser.parse(lote.data(), n, false).get_array().get(lista) == simdjson::SUCCESS) {
            for (const Elemento e : lista) {
                simdjson::dom::object o;
                if (e.get_object().get(o) != simdjson::SUCCESS) return falhar(kNaoObjeto);
                if (forma == Forma::Itens) itens.append(item(o, kind, chaveId));
                else categorias.append(categoria(o));
            }
            return true;
        }
        // Qt decides what simdjson refused (see the header).
        const auto q = json::ler(QByteArray::fromRawData(lote.data(), qsizetype(n)));
        if (!q || !q->isArray()) return falhar(kNaoJson);
        for (const QJsonValue& e : q->toArray()) {
            if (!e.isObject()) return falhar(kNaoObjeto);
            if (forma == Forma::Itens) itens.append(XtItem::fromJson(kind, e.toObject()));
            else categorias.append(XtCat::fromJson(e.toObject()));
        }
        return true;
    }

    bool lerCompletos(const char* base) {
        size_t a = inicioCompletos;
        size_t i = 0;
        while (i < fins.size()) {
            // At least one element per batch, then as many as fit in kLote.
            size_t j = i + 1;
            while (j < fins.size() && fins[j] - a <= kLote) ++j;
            if (!lerLote(base, a, fins[j - 1])) return false;
            if (j < fins.size()) {
                // The next batch starts at the next element's "{".
                const char* p = base + fins[j - 1];
                while (*p != '{') ++p;
                a = size_t(p - base);
            }
            i = j;
        }
        fins.clear();
        return true;
    }

    bool acrescentar(QByteArrayView parte) {
        if (estado == Estado::Erro) return false;
        // Bytes at hand: the piece itself when nothing is pending, so a whole
        // body given at once is never copied.
        const bool direto = guardado.empty();
        if (!direto) guardado.append(parte.data(), size_t(parte.size()));
        const char* base = direto ? parte.data() : guardado.data();
        const size_t n = direto ? size_t(parte.size()) : guardado.size();

        if (!varrer(base, n)) return false;
        if (!fins.empty() && !lerCompletos(base)) return false;
        // What would have to be kept: an unfinished element, or a body that is
        // not a list (a real one is an error object of a few bytes).
        if (estado == Estado::NoElemento && n - inicioElem > size_t(LeitorListagem::kMaximoElemento))
            return falhar(kEntradaGrande);
        if (estado == Estado::Outro && n > size_t(LeitorListagem::kMaximoElemento)) return falhar(kRespostaGrande);

        // Keep only what is still needed: the unfinished element, or all of a
        // body that is not a list.
        size_t corte = pos;
        if (estado == Estado::NoElemento) corte = inicioElem;
        else if (estado == Estado::Outro) corte = 0;
        if (direto) guardado.assign(base + corte, n - corte);
        else guardado.erase(0, corte);
        pos -= corte;
        inicioElem -= std::min(inicioElem, corte);
        return true;
    }

    ResultadoListagem terminar() {
        ResultadoListagem r;
        switch (estado) {
        case Estado::Fim: break;
        case Estado::Outro: {
            // Valid JSON that is not a list gives an empty list; anything else fails.
            const size_t n = guardado.size();
            guardado.resize(n + simdjson::SIMDJSON_PADDING);
            simdjson::dom::element raiz;
            const bool valido = parser.parse(guardado.data(), n, false).get(raiz) == simdjson::SUCCESS ||
                                json::ler(QByteArray::fromRawData(guardado.data(), qsizetype(n))).has_value();
            if (!valido) erro = kNaoJson;
            itens.clear();
            categorias.clear();
            break;
        }
        case Estado::Erro: break;
        default:
            erro = kNaoJson;  // empty, or cut short
            break;
        }
        r.erro = erro;
        if (r.ok()) {
            itens.squeeze();
            r.itens = std::move(itens);
            r.categorias = std::move(categorias);
        }
        return r;
    }
};

LeitorListagem::LeitorListagem(Forma forma, QString kind) : d(std::make_unique<Impl>()) {
    d->forma = forma;
    d->kind = std::move(kind);
    d->chaveId = d->kind == QLatin1String("series") ? "series_id" : "stream_id";
}

LeitorListagem::~LeitorListagem() = default;

bool LeitorListagem::acrescentar(QByteArrayView parte) { return d->acrescentar(parte); }

ResultadoListagem LeitorListagem::terminar() { return d->terminar(); }

ResultadoListagem LeitorListagem::ler(Forma forma, const QString& kind, QByteArrayView corpo) {
    LeitorListagem l(forma, kind);
    l.acrescentar(corpo);
    return l.terminar();
}

// ---- LeituraEmFundo ----------------------------------------------------------

namespace {

// Listings have their own threads, so a long one never waits behind other
// users of the global pool (nor holds them up).
QThreadPool& piscina() {
    static QThreadPool p;
    static const bool configurada = [] {
        p.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(configurada);
    return p;
}

// Set at the end of the process; every reading then counts as cancelled.
std::atomic<bool> encerrado{false};
[[maybe_unused]] const bool registado = Reinicio::registar([] { encerrado = false; });

ResultadoListagem interrompida() {
    ResultadoListagem r;
    r.erro = QStringLiteral("leitura interrompida: a app está a sair");
    return r;
}

}  // namespace

struct LeituraEmFundo::Estado : std::enable_shared_from_this<Estado> {
    Estado(Forma forma, QString kind) : leitor(forma, std::move(kind)) {}

    mutable std::mutex m;
    std::deque<QByteArray> fila;  // guarded by m
    qsizetype emFila = 0;         // guarded by m
    bool fechado = false;         // guarded by m
    bool cancelado = false;       // guarded by m
    bool emCurso = false;         // a worker task owns the reader; guarded by m
    bool concluido = false;       // the promise is finished; guarded by m

    // Touched only by the one worker task that runs at a time.
    LeitorListagem leitor;
    bool recusado = false;
    std::atomic<bool> recusadoVisivel{false};  // recusado, for the thread that fetches
    QPromise<ResultadoListagem> promessa;

    // With m held.
    void lancar() {
        emCurso = true;
        piscina().start([self = shared_from_this()] { self->drenar(); });
    }

    void drenar() {
        // The worker yields to the interface thread when they compete for a
        // core, but less than other background work: the first rows of a
        // section wait for this parse.
        fioDeFundo(5);
        for (;;) {
            std::deque<QByteArray> pecas;
            bool fim = false;
            {
                std::lock_guard g(m);
                if (cancelado || encerrado) {
                    emCurso = false;
                    if (!concluido) {
                        concluido = true;
                        // A reading given up by its caller is never waited
                        // for; one cut short by the end of the process may
                        // be, and a waiter reads a result.
                        if (!cancelado) promessa.addResult(interrompida());
                        promessa.finish();
                    }
                    return;
                }
                pecas.swap(fila);
                emFila = 0;
                fim = fechado;
                if (pecas.empty() && !fim) {
                    emCurso = false;
                    return;
                }
            }
            for (QByteArray& b : pecas) {
                if (!recusado && !leitor.acrescentar(b)) {
                    recusado = true;
                    recusadoVisivel = true;
                }
                b = QByteArray();  // each piece is freed once read
            }
            if (fim) {
                // Nothing can be queued after the end, so this is the last batch.
                promessa.addResult(leitor.terminar());
                std::lock_guard g(m);
                emCurso = false;
                concluido = true;
                promessa.finish();
                return;
            }
        }
    }
};

LeituraEmFundo::LeituraEmFundo(LeitorListagem::Forma forma, QString kind)
    : d(std::make_shared<Estado>(forma, std::move(kind))) {
    d->promessa.start();
}

LeituraEmFundo::~LeituraEmFundo() { cancelar(); }

void LeituraEmFundo::acrescentar(QByteArray parte) {
    if (parte.isEmpty()) return;
    std::lock_guard g(d->m);
    if (d->cancelado || d->fechado || encerrado) return;
    d->emFila += parte.size();
    d->fila.push_back(std::move(parte));
    if (!d->emCurso && d->emFila >= kMinimoPorTarefa) d->lancar();
}

bool LeituraEmFundo::cheia() const {
    std::lock_guard g(d->m);
    return d->emFila >= kMaximoEmFila;
}

QFuture<ResultadoListagem> LeituraEmFundo::terminar() {
    std::lock_guard g(d->m);
    const auto futuro = d->promessa.future();
    if (!d->fechado && !d->cancelado) {
        d->fechado = true;
        if (encerrado) {
            // No worker takes it any more: finished here, with nothing read.
            if (!d->emCurso && !d->concluido) {
                d->concluido = true;
                d->promessa.addResult(interrompida());
                d->promessa.finish();
            }
        } else if (!d->emCurso) {
            d->lancar();
        }
    }
    return futuro;
}

bool LeituraEmFundo::recusada() const { return d->recusadoVisivel; }

void LeituraEmFundo::cancelar() { cancelarEstado(*d); }

void LeituraEmFundo::encerrarTodas() {
    encerrado = true;
    // A worker stops at its next batch, which is bounded (kMaximoEmFila).
    piscina().waitForDone();
}

std::function<void()> LeituraEmFundo::cancelador() const {
    return [fraco = std::weak_ptr<Estado>(d)] {
        if (const auto e = fraco.lock()) cancelarEstado(*e);
    };
}

void LeituraEmFundo::cancelarEstado(Estado& e) {
    std::lock_guard g(e.m);
    if (e.cancelado || e.concluido) return;
    e.cancelado = true;
    e.fila.clear();
    e.emFila = 0;
    if (!e.emCurso) {
        e.concluido = true;
        e.promessa.finish();
    }
}

}  // namespace velora
