// The `cobranca` command (cobranca_cli.h): reads its options and title files,
// fills a container, runs the operation and prints the report.
#include "boleto_engine/cli/cobranca_cli.h"

#include "boleto_engine/blArquivos.h"
#include "boleto_engine/cli/atribuir.h"

#include <QDateTime>
#include <QFile>

namespace kf::boleto {

namespace {

// Runs the two `cobranca` subcommands and turns their outcome into exit codes. For remessa, the
// arguments become one of these option records, each title file is parsed into a TblTitulo and
// added to the container, and then the file is generated and its report printed; retorno gives the
// container just a path and has it read. Option and title errors travel as ErroAtribuicao and end
// in 2; engine refusals come as EblErro or a false result and end in 1. The container must be
// filled before GerarRemessa or LerRetorno is called.
struct OpcoesRemessa {
    QString arquivo;
    TLayoutArquivo layout = laCNAB400;
    qint32 numero = 0;
    // Holds the moment the record is created, that is, when parsing starts, unless --data replaces
    // it.
    QDateTime data = QDateTime::currentDateTime();
    bool teste = false;
    QStringList titulos;
};

// Moves i onto the value it returns, so the caller's ++i goes on to the next option. With
// {"--numero", "7"} and i = 0 it returns "7" and leaves i at 1. Only the end of the list counts as
// a missing value.
QString valorDe(const QStringList& args, qsizetype& i)
{
    if (i + 1 >= args.size())
        throw ErroAtribuicao{QStringLiteral("Falta o valor de %1").arg(args[i])};
    return args[++i];
}

OpcoesRemessa lerOpcoes(const QStringList& args)
{
    OpcoesRemessa o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--arquivo") {
            o.arquivo = valorDe(args, i);
        } else if (a == u"--layout") {
            const QString v = valorDe(args, i);
            if (v == u"240")
                o.layout = laCNAB240;
            else if (v == u"400")
                o.layout = laCNAB400;
            else
                throw ErroAtribuicao{QStringLiteral("Valor inválido para --layout: \"%1\" (240 ou 400)").arg(v)};
        } else if (a == u"--numero") {
            const QString v = valorDe(args, i);
            bool ok = false;
            o.numero = v.toInt(&ok);
            // toInt also gives 0 for text it can't read, so ok is what separates that from a real
            // 0, which is accepted.
            if (!ok || o.numero < 0)
                throw ErroAtribuicao{QStringLiteral("Valor inválido para --numero: \"%1\"").arg(v)};
        } else if (a == u"--data") {
            const QString v = valorDe(args, i);
            o.data = QDateTime::fromString(v, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            // A text without a time is tried again as a plain date and gets midnight. If that date
            // is invalid too, so is the QDateTime built from it, and the next test refuses it.
            if (!o.data.isValid())
                o.data = QDateTime(QDate::fromString(v, kFormatoData), QTime(0, 0));
            if (!o.data.isValid())
                throw ErroAtribuicao{
                    QStringLiteral("Valor inválido para --data: \"%1\" (dd/mm/aaaa hh:mm:ss)").arg(v)};
        } else if (a == u"--teste") {
            o.teste = true;
        } else if (a.startsWith(u"--")) {
            // Must stay after the known options. A word with a single dash doesn't match and is
            // taken as a title path.
            throw ErroAtribuicao{QStringLiteral("Opção inválida: %1").arg(a)};
        } else {
            o.titulos << a;
        }
    }
    // Checked after the loop because options may come in any order. An empty value given to
    // --arquivo is refused here as well; an empty list of titles is not.
    if (o.arquivo.isEmpty())
        throw ErroAtribuicao{QStringLiteral("Falta --arquivo <caminho> do arquivo remessa")};
    return o;
}

// One title from its file: "Path=value" a line.
void lerTitulo(const QString& caminho, TblTitulo& t)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroAtribuicao{QStringLiteral("Não foi possível ler o arquivo de título %1: %2").arg(caminho, f.errorString())};
    // Empty pieces are kept by the split, so n + 1 is the true line number for the error message.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        QString linha = linhas[n];
        // The file is opened without text translation, so CRLF endings leave a \r that would
        // become part of the value.
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (linha.trimmed().isEmpty() || linha.trimmed().startsWith(u'#'))
            continue;
        // The first = separates, so a value may contain others. The index is -1 without one and 0
        // when the line starts with it; both are refused.
        const qsizetype igual = linha.indexOf(u'=');
        try {
            if (igual <= 0)
                throw ErroAtribuicao{QStringLiteral("Linha inválida: \"%1\" (esperado Nome=valor)").arg(linha)};
            // The name is trimmed but the value is passed with its spaces, since they may belong
            // to it.
            atribuir(t, linha.left(igual).trimmed(), linha.mid(igual + 1));
        } catch (const ErroAtribuicao& e) {
            throw ErroAtribuicao{QStringLiteral("%1:%2: %3").arg(caminho).arg(n + 1).arg(e.mensagem)};
        }
    }
}

void imprimir(const TblCobranca& c, QTextStream& out)
{
    for (const QString& l : c.GerarRelatorio())
        out << l << '\n';
    out.flush();
}

// Works in two stages with separate handlers: options and titles are fully read before
// GerarRemessa runs, so a bad third title stops the command before the engine is asked to
// generate.
int remessa(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TblCobranca c;
    try {
        const OpcoesRemessa o = lerOpcoes(args);
        c.NomeArquivo = o.arquivo;
        c.LayoutArquivo = o.layout;
        c.NumeroArquivo = o.numero;
        c.DataArquivo = o.data;
        c.TipoMovimento = o.teste ? tmRemessaTeste : tmRemessa;
        for (const QString& caminho : o.titulos) {
            TblTitulo t;
            lerTitulo(caminho, t);
            c.Titulos().Add(t);
        }
    } catch (const ErroAtribuicao& e) {
        err << e.mensagem << Qt::endl;
        return 2;
    }
    try {
        if (!c.GerarRemessa()) {
            err << QStringLiteral("Nenhum arquivo remessa foi gerado") << Qt::endl;
            return 1;
        }
        imprimir(c, out);
        return 0;
    } catch (const EblErro& e) {
        err << e.mensagem() << Qt::endl;
        return 1;
    }
}

int retorno(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1 || args[0].startsWith(u"--")) {
        err << QStringLiteral("Uso: cobranca retorno <arquivo>") << Qt::endl;
        return 2;
    }
    TblCobranca c;
    c.NomeArquivo = args[0];
    try {
        if (!c.LerRetorno()) {
            err << QStringLiteral("O arquivo %1 tem menos de três linhas").arg(args[0]) << Qt::endl;
            return 1;
        }
        imprimir(c, out);
        return 0;
    } catch (const EblErro& e) {
        err << e.mensagem() << Qt::endl;
        return 1;
    }
}

} // namespace

int runCobrancaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // value(0) is an empty string for an empty list, so a bare `cobranca` falls through to the
    // usage text.
    const QString sub = args.value(0);
    if (sub == u"remessa")
        return remessa(args.mid(1), out, err);
    if (sub == u"retorno")
        return retorno(args.mid(1), out, err);
    err << QStringLiteral("Uso: cobranca remessa --arquivo <caminho> [--layout 240|400] [--numero <n>] "
                          "[--data \"dd/mm/aaaa hh:mm:ss\"] [--teste] <arquivo de título>... | "
                          "cobranca retorno <arquivo>")
        << Qt::endl;
    return 2;
}

} // namespace kf::boleto
