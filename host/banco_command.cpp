// kepra-host banco (banco_command.h).
#include "host/banco_command.h"

#include "boleto_issuing/banco_consulta.h"
#include "boleto_issuing/banco_detalhe.h"
#include "boleto_issuing/banco_lista.h"
#include "boleto_issuing/config_boleto.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/util/conversion_error.h"
#include "host/host_connection.h"

#include <QApplication>
#include <QMap>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <functional>

namespace kf::host {

namespace {

// Checks a bank-register command line, runs the chosen action on a database session opened for it
// and turns the outcome into an exit code. runBancoCommand picks the action and validates its
// options; naSessao opens the connection, lends its handle to a Database object and maps
// exceptions to error text; lista, novo and copiaTipo each drive an existing form and print what
// came of it. Bad usage returns 2 before any connection is opened.
const char* const kUso = "uso: kepra-host banco [--codigo N]\n"
                         "       kepra-host banco novo --codigo N --nome <texto>\n"
                         "       kepra-host banco copia-tipo --tipo <ID_TIPO_CODBAR> --destino <CODIGO_BANCO>\n";

// Pairs --name value; false when anything else is given or a name repeats.
bool leOpcoes(const QStringList& args, const QStringList& nomes, QMap<QString, QString>& valores)
{
    // An odd count means a name without its value; refusing it here is what lets the loop read
    // args[i + 1] unchecked.
    if (args.size() % 2 != 0)
        return false;
    for (int i = 0; i < args.size(); i += 2) {
        const QString nome = args[i];
        // The value is not looked at, so it may itself begin with "--"; a repeat such as --nome A
        // --nome B is refused rather than the last one winning.
        if (!nome.startsWith(QLatin1String("--")) || !nomes.contains(nome.mid(2)) || valores.contains(nome.mid(2)))
            return false;
        valores.insert(nome.mid(2), args[i + 1]);
    }
    return true;
}

// Takes whole numbers from 1 up: "0", "-3" and "12x" are refused. valor is overwritten even then,
// so callers must go by the result.
bool inteiro(const QString& texto, qint64& valor)
{
    bool ok = false;
    valor = texto.toLongLong(&ok);
    return ok && valor > 0;
}

// The work on the host's session; errors reach standard error as worded.
int naSessao(const std::function<int()>& passos, QTextStream& err)
{
    try {
        // Declared ahead of database, so it is destroyed after the object that borrows its handle.
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        try {
            codigo = passos();
        } catch (...) {
            // The handle is withdrawn before the exception unwinds past conn; the rethrow lets the
            // outer handlers word it.
            database.attachHandle(nullptr);
            throw;
        }
        database.attachHandle(nullptr);
        return codigo;
    } catch (const Abort&) {
        // An Abort ends the command with 1 and no text from here.
        return 1;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const ConversionError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        // Trimmed because Qt::endl adds the line break itself.
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

int lista(qint64 codigo, QTextStream& out)
{
    const bool lote = qEnvironmentVariable("KF_BATCH") == QLatin1String("1");
    // -1 stands for a list never seen on screen, which ends in exit code 1; 0 is a real count, for
    // an empty list.
    int bancos = -1;
    QTimer timer;
    if (lote) {
        // Closed from inside the list's own modal loop, once it is shown.
        QObject::connect(&timer, &QTimer::timeout, [&bancos] {
            // A tick delivered while no event loop runs is passed over, so the form is closed only
            // from within a running loop.
            if (QThread::currentThread()->loopLevel() == 0)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<boleto_issuing::TF_Banco*>(w); f && f->isVisible()) {
                    // Read before close(), while the form and its query are still in use.
                    bancos = f->Q_Banco->RecordCount();
                    f->close();
                }
        });
        // The timer repeats every 20 ms, so ticks that come before the form is visible do nothing
        // and a later one finds it.
        timer.start(20);
    }
    boleto_issuing::MostraCadastroBancos(int(codigo));
    if (lote) {
        if (bancos < 0)
            return 1;
        out << bancos << " banco(s)" << Qt::endl;
    }
    return 0;
}

int novo(qint64 codigo, const QString& nome, QTextStream& out)
{
    auto* f = forms::CreateForm<boleto_issuing::TF_Banco>();
    // Frees the form on every way out, including the early return and an exception from Grava.
    const auto libera = qScopeGuard([f] { freeWindow(f); });
    db::Query& q = *f->Q_Banco;
    q.Append();
    q.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(codigo);
    q.FieldByName(QStringLiteral("NOME")).SetValue(nome);
    f->F_Banco_Detalhe->MainTable = &q;
    f->F_Banco_Detalhe->Grava();
    // A query that has not gone back to Browse after Grava means the record was not saved, so no
    // row is printed.
    if (q.State() != db::DataSetState::Browse)
        return 1;
    // A second query reads the row back, so the output shows what the table holds and not what was
    // put into the form, as in CODIGO_BANCO=7;NOME=Teste;...
    db::Query linha;
    linha.SetSQLText(QStringLiteral("SELECT CODIGO_BANCO, NOME, BANCO_CORRESPONDENTE, LEIAUTE_PAGFOR,\n"
                                    "       NUMERO_INICIAL_REMESSA_PAGFOR, TIPO_NUMERACAO_BOLETO, NUMERO_DOCUMENTO_BOLETO,\n"
                                    "       ANO_QUANTIDADE_CASAS, DESCRICAO_VENCIMENTO\n"
                                    "  FROM KEPRA_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO"));
    linha.ParamByName(QStringLiteral("CODIGO")).SetValue(codigo);
    linha.Open();
    QStringList partes;
    for (int i = 0; i < linha.FieldCount(); ++i)
        partes << linha.Fields(i).FieldName().toUpper() + QLatin1Char('=') + linha.Fields(i).AsString();
    out << partes.join(QLatin1Char(';')) << Qt::endl;
    return 0;
}

int copiaTipo(qint64 tipo, const QString& destino, QTextStream& out)
{
    const QVariant banco = boleto_issuing::valorDe(
        QStringLiteral("SELECT CODIGO_BANCO FROM KEPRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :TIPO"), {{"TIPO", tipo}});
    // Checked before the dialog is created; the message reaches standard error through naSessao.
    if (banco.isNull())
        throw Error(QStringLiteral("Tipo de CodBar %1 não encontrado!").arg(tipo));
    auto* f = forms::CreateForm<boleto_issuing::TF_Copia_Config_Boleto>();
    const auto libera = qScopeGuard([f] { freeWindow(f); });
    f->idTipoCodBarOrigem = double(tipo);
    f->codigoBancoOrigem = banco.toDouble();
    f->MostraOrigem();
    // Passed on as typed: unlike --tipo, this value is not checked as a number by the command.
    f->EditBancoDestino->setText(destino);
    f->B_OKClick(f);
    // NovoTipo still 0 after the OK means no new layout was made.
    if (f->NovoTipo == 0)
        return 1;
    out << f->NovoTipo << ' '
        << boleto_issuing::contagemDe(QStringLiteral("SELECT COUNT(1) FROM KEPRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :TIPO"),
                                      {{"TIPO", f->NovoTipo}})
        << Qt::endl;
    return 0;
}

} // namespace

int runBancoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QMap<QString, QString> v;
    qint64 numero = 0;
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) {
        // numero stays 0 when --codigo is absent, and lista receives that 0; a --codigo that is
        // given must be above zero.
        if (!leOpcoes(args, {QStringLiteral("codigo")}, v) || (v.contains(QStringLiteral("codigo")) && !inteiro(v.value(QStringLiteral("codigo")), numero))) {
            err << kUso;
            return 2;
        }
        return naSessao([&] { return lista(numero, out); }, err);
    }
    const QString sub = args[0];
    // The library's messages go to standard error as worded.
    if (sub == QLatin1String("novo")) {
        // leOpcoes accepts a subset of the names, so the size test is what makes both options
        // compulsory.
        if (!leOpcoes(args.mid(1), {QStringLiteral("codigo"), QStringLiteral("nome")}, v) || v.size() != 2
            || !inteiro(v.value(QStringLiteral("codigo")), numero)) {
            err << kUso;
            return 2;
        }
        qputenv("KF_BATCH", "1");
        return naSessao([&] { return novo(numero, v.value(QStringLiteral("nome")), out); }, err);
    }
    if (sub == QLatin1String("copia-tipo")) {
        if (!leOpcoes(args.mid(1), {QStringLiteral("tipo"), QStringLiteral("destino")}, v) || v.size() != 2
            || !inteiro(v.value(QStringLiteral("tipo")), numero)) {
            err << kUso;
            return 2;
        }
        qputenv("KF_BATCH", "1");
        return naSessao([&] { return copiaTipo(numero, v.value(QStringLiteral("destino")), out); }, err);
    }
    err << kUso;
    return 2;
}

} // namespace kf::host
