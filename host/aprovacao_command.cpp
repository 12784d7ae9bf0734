// kepra-host aprovacao-financeiro (aprovacao_command.h).
#include "host/aprovacao_command.h"

#include "core/app/errors.h"
#include "goods_returns/detalhes_devolucao.h"
#include "host/aprovacao_janela.h"
#include "host/sessao_host.h"

#include <QToolButton>

namespace kf::host {

namespace {

// Checks the arguments, opens the approval window inside the host's session and, in batch mode,
// writes what it shows to the output stream. A title key of 0 stands for no title asked, and
// mostra uses it to choose between the list and the details view. Failures past the argument check
// travel as exceptions out of mostra into NaSessaoDoHost, whose result is the exit code.
const char* const kUso = "uso: kepra-host aprovacao-financeiro [--titulo K]\n";

// With no arguments titulo keeps the caller's 0. Otherwise exactly two are needed: "--titulo 12"
// gives 12, while "12x" fails the conversion and "0" or "-5" fail the range test.
bool leTitulo(const QStringList& args, qint64& titulo)
{
    if (args.isEmpty())
        return true;
    bool ok = false;
    if (args.size() != 2 || args[0] != QLatin1String("--titulo"))
        return false;
    titulo = args[1].toLongLong(&ok);
    return ok && titulo > 0;
}

void imprimeLista(TF_AprovacaoTituloPagar& j, QTextStream& out)
{
    db::Query& q = j.Q_Titulo;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString() << ';'
            << q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsString() << ';'
            << q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() << Qt::endl;
    q.First();
}

// "Detalhes" on the title; the view printed and closed once shown.
int detalhes(TF_AprovacaoTituloPagar& j, qint64 titulo, QTextStream& out)
{
    if (!j.Localiza(titulo))
        throw Error(QStringLiteral("Título %1 não está na lista da Aprovação Financeiro!").arg(titulo));
    QString falha;
    bool mostrada = false;
    // Must come before the click, which stays inside the view's exec() until the view closes;
    // falha and mostrada are filled meanwhile.
    ImprimeAoMostrar(out, falha, mostrada);
    j.b_detalhe->click();
    if (!falha.isEmpty())
        throw Error(falha);
    if (!mostrada)
        throw Error(QStringLiteral("Detalhes da devolução não mostrados"));
    return 0;
}

int mostra(qint64 titulo, QTextStream& out)
{
    auto* j = forms::CreateForm<TF_AprovacaoTituloPagar>();
    struct Libera {
        TF_AprovacaoTituloPagar* j;
        ~Libera() { j->Free(); }
    } libera{j};
    if (qEnvironmentVariable("KF_BATCH") != QLatin1String("1")) {
        j->exec();
        return 0;
    }
    j->show();
    // Declared after libera, so it is destroyed first: the window closes before it is freed, also
    // when detalhes throws.
    struct Fecha {
        TF_AprovacaoTituloPagar* j;
        ~Fecha() { j->close(); }
    } fecha{j};
    if (titulo == 0) {
        imprimeLista(*j, out);
        return 0;
    }
    return detalhes(*j, titulo, out);
}

} // namespace

int runAprovacaoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    qint64 titulo = 0;
    if (!leTitulo(args, titulo)) {
        err << kUso;
        return 2;
    }
    return NaSessaoDoHost([&] { return mostra(titulo, out); }, err);
}

} // namespace kf::host
