// The routines' sub-commands (see the header). Errors of the routines become
// exit 1 with their own message; a missing or malformed argument, exit 2.
#include "core/routines/rotina_cli.h"

#include "core/app/errors.h"
#include "core/routines/station_routines.h"
#include "core/util/conversion_error.h"
#include "core/util/extenso.h"

#include <QRegularExpression>

#include <exception>
#include <vector>

namespace kf {

namespace {

RespostaRotina resposta(const QString& linha) { return {0, linha, {}}; }
RespostaRotina recusa(const QString& erro) { return {1, {}, erro}; }
// The usage text is left empty here; executaRotina fills it in when it sees code 2, so a
// sub-command need not know its own usage.
RespostaRotina usoErrado() { return {2, {}, {}}; }

// "1.001,01", "1001,01", "15": thousands in groups of three, at most two
// decimals. nullopt when the text is no such amount; the sign is kept.
std::optional<std::pair<bool, QString>> leValor(const QString& texto)
{
    // Points are accepted only when they group every three digits: "1.001" and "1001" match,
    // "10.01" does not.
    static const QRegularExpression forma(
        QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    // Joining both parts gives the amount in cents without floating point: "1.001,01" becomes
    // "100101", "15,5" becomes "1550", and "15", with no decimals captured, becomes "1500".
    QString digitos = m.captured(2).remove(QLatin1Char('.')) + m.captured(3).leftJustified(2, QLatin1Char('0'));
    // Leading zeros must go because extenso judges the size by the number of digits; "0,05" is
    // reduced from "005" to "5".
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    return std::make_pair(!m.captured(1).isEmpty(), digitos);
}

RespostaRotina extenso(const QStringList& a)
{
    if (a.size() != 1)
        return usoErrado();
    const auto valor = leValor(a[0]);
    if (!valor)
        return usoErrado();
    TExtenso e;
    // Up to 18 digits always fit in a qint64, whose maximum has 19, so the conversion below cannot
    // overflow.
    const auto& [negativo, digitos] = *valor;
    // More digits than int64 holds is above the limit anyway.
    const qint64 centavos = digitos.size() > 18 ? TExtenso::LimiteCentavos + 1 : digitos.toLongLong();
    e.SetCentavos(negativo ? -centavos : centavos);
    return resposta(e.Text());
}

RespostaRotina criptografa(const QStringList& a)
{
    if (a.size() != 2 || (a[0] != QLatin1String("E") && a[0] != QLatin1String("D")))
        return usoErrado();
    return resposta(CriptografaTexto(a[0], a[1], {}));
}

RespostaRotina nomeEstacao(const QStringList& a)
{
    if (!a.isEmpty())
        return usoErrado();
    return resposta(NomeEstacao());
}

RespostaRotina juntaPdfs(const QStringList& a)
{
    // The output name comes first on the command line and the inputs follow in page order. At
    // least one input is required, so an empty list never reaches JuntaPDFs from here.
    if (a.size() < 2)
        return usoErrado();
    return resposta(JuntaPDFs(a.mid(1), a[0]));
}

} // namespace

const std::vector<SubcomandoRotina>& subcomandosRotina()
{
    // The table is static, so the pointers executaRotina collects into it stay valid.
    static const std::vector<SubcomandoRotina> tabela = {
        {"criptografa", "criptografa E|D <texto>", criptografa},
        {"nome-estacao", "nome-estacao", nomeEstacao},
        {"junta-pdfs", "junta-pdfs <nome> <arquivo>...", juntaPdfs},
        {"extenso", "extenso <1.001,01>", extenso},
    };
    return tabela;
}

RespostaRotina executaRotina(const QStringList& args, const std::vector<const std::vector<SubcomandoRotina>*>& tabelas)
{
    // Tables are flattened in the order given, which fixes both the order of the full usage and
    // which entry wins when a name repeats.
    std::vector<const SubcomandoRotina*> todos;
    for (const auto* tabela : tabelas)
        for (const SubcomandoRotina& s : *tabela)
            todos.push_back(&s);
    QString usoCompleto;
    for (const SubcomandoRotina* s : todos)
        usoCompleto += QStringLiteral("uso: kepra-host rotina %1\n").arg(QString::fromUtf8(s->uso));
    for (const SubcomandoRotina* sub : todos) {
        const SubcomandoRotina& s = *sub;
        // value(0) yields an empty string when there are no arguments, where indexing would be
        // invalid; the search then normally ends at the full usage.
        if (args.value(0) != QLatin1String(s.nome))
            continue;
        RespostaRotina r;
        // Exceptions of other types pass through to executaRotinaDoHost, which answers any
        // std::exception with code 1.
        try {
            r = s.executa(args.mid(1));
        } catch (const Error& e) {
            r = recusa(e.message());
        } catch (const ConversionError& e) {
            r = recusa(e.message());
        } catch (const ExtensoError& e) {
            r = recusa(e.message());
        }
        // Code 2 replaces whatever erro held by this sub-command's own usage line.
        if (r.codigo == 2)
            r.erro = QStringLiteral("uso: kepra-host rotina %1\n").arg(QString::fromUtf8(s.uso));
        return r;
    }
    return {2, {}, usoCompleto};
}

// Code 0 writes a line even when the answer is empty, so success still produces output. A refusal
// has no answer line and writes to stream 2 only.
int executaRotinaDoHost(int argc, const char* const* argv, EscreveRotina escreve, void* contexto,
                        const std::vector<const std::vector<SubcomandoRotina>*>& tabelas)
{
    RespostaRotina r;
    try {
        QStringList args;
        // Reading starts at argv[0], so the caller must pass the sub-command's name there, not the
        // program's.
        for (int i = 0; i < argc; ++i)
            args << QString::fromUtf8(argv[i]);
        r = executaRotina(args, tabelas);
    } catch (const std::exception& e) {
        r = {1, {}, QString::fromUtf8(e.what())};
    }
    // The answer is written as it is (it may itself end in a line break); the
    // usage texts already end in one.
    if (r.codigo == 0 || !r.linha.isEmpty())
        escreve(contexto, 1, (r.linha + QLatin1Char('\n')).toUtf8().constData());
    if (!r.erro.isEmpty())
        escreve(contexto, 2,
                (r.erro.endsWith(QLatin1Char('\n')) ? r.erro : r.erro + QLatin1Char('\n')).toUtf8().constData());
    return r.codigo;
}

} // namespace kf
