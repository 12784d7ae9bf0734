// kepra-host recebimento (recebimento_command.h). The receivables layer is
// linked into the host, and the window is driven through its handlers, as
// kepra-host titulo-receber drives the list.
#include "host/recebimento_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/forms/form.h"
#include "core/routines/database_routines.h"
#include "host/host_connection.h"
#include "host/recebimento_cheque_command.h"
#include "host/texto_opcoes.h"
#include "receivables/recebimento_banco.h"
#include "receivables/janelas_receber.h"
#include "receivables/recebimento_titulo.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTimer>

#include <functional>

namespace kf::host {

namespace {

using receivables::LinhaTrabalho;
using receivables::TF_Recebimento_Titulo;
using receivables::TF_Recebimento_Titulo_Banco;
using receivables::TF_Recebimento_Titulo_Banco_Detalhe;

// Runs the receipt window from the command line: leOpcoes turns the arguments into an option map,
// runRecebimentoCommand picks the subcommand, and naJanela builds the window on a host connection
// and hands it to baixa, cancela or the plain display. Those steps fill the controls and call
// their handlers by hand, in the order a user would cause them. A modal window blocks the handler
// that opens it, so its answers are queued with aoAbrir before that call. Queued steps report back
// through variables captured by reference, above all `recusado`, which baixa reads once "Baixar"
// has returned.
const char* const kUso =
    "uso: kepra-host recebimento [--empresa N] [--local L]\n"
    "       kepra-host recebimento baixa --tipo-baixa T (--titulos k1,k2,... | --cliente C [--mes M] |\n"
    "         --periodo d1 d2) [--data dd/mm/aaaa] [--conta NUM] [--historico H] [--documento D]\n"
    "         [--valores k=bruto:acrescimo:desconto ...]\n"
    "         [--cheque banco:agencia:conta:numero:valor:vencimento ... | --cmc7 \"<pacote>\"] [--destino valor:vencimento ...]\n"
    "       kepra-host recebimento nota-promissoria --conversao N --pdf F\n"
    "       kepra-host recebimento cancela --de d1 --ate d2 (--documento D | --movimento M [--titulo K])\n";

// Options as name -> values (a flag may take one or two values; --valores many).
struct Opcoes {
    // Keyed by the option as typed, with its leading "--".
    QHash<QString, QStringList> valores;
    bool tem(const char* n) const { return valores.contains(QLatin1String(n)); }
    // Gives the first value, or an empty string when the option is absent, so callers that must
    // tell the two apart ask tem() first.
    QString um(const char* n) const { return valores.value(QLatin1String(n)).value(0); }
};

// Returns false on an unknown word or a wrong number of values. For "--periodo 01/03/2024
// 31/03/2024 --conta 7" the first pass takes two values and moves i from 0 to 3, where "--conta"
// is read next. A third date would be looked up as an option name and fail.
bool leOpcoes(const QStringList& args, Opcoes& o)
{
    static const QHash<QString, int> aridade = {
        {QStringLiteral("--empresa"), 1}, {QStringLiteral("--local"), 1},    {QStringLiteral("--tipo-baixa"), 1},
        {QStringLiteral("--titulos"), 1}, {QStringLiteral("--cliente"), 1},  {QStringLiteral("--mes"), 1},
        {QStringLiteral("--periodo"), 2}, {QStringLiteral("--data"), 1},     {QStringLiteral("--conta"), 1},
        {QStringLiteral("--historico"), 1}, {QStringLiteral("--documento"), 1}, {QStringLiteral("--valores"), -1},
        {QStringLiteral("--de"), 1},      {QStringLiteral("--ate"), 1},      {QStringLiteral("--movimento"), 1},
        {QStringLiteral("--titulo"), 1}};
    for (int i = 0; i < args.size();) {
        auto it = aridade.find(args[i]);
        // Names missing from the table above are looked up in the cheque and conversion table, so
        // `it` may point into either one; below, only its value is used.
        if (it == aridade.end() && (it = aridadeChequeConversao().find(args[i])) == aridadeChequeConversao().end())
            return false;
        QStringList v;
        int j = i + 1;
        // Values end at the next word starting with "--" or when the arity is filled. An arity of
        // -1 has no upper limit, and a single leading minus still counts as a value.
        while (j < args.size() && !args[j].startsWith(QLatin1String("--")) && (it.value() < 0 || v.size() < it.value()))
            v << args[j++];
        // Only fixed arities are checked, so a -1 option may come with no values at all.
        if (it.value() > 0 && v.size() != it.value())
            return false;
        // Assigns rather than appends: when an option is repeated, the last occurrence replaces
        // the earlier ones.
        o.valores[args[i]] = v;
        i = j;
    }
    return true;
}

// Plays the user in the modal window of class T that opens next: `passos`
// run inside its modal loop; a window they leave open is closed unanswered.
// A failure of a step is reported on standard error and counts as refused.
template <class T> void aoAbrir(QTextStream& err, bool& recusado, std::function<void(T&)> passos)
{
    // The zero timer cannot fire until an event loop runs, and the next one is the modal loop of
    // the window about to open. So this must be called before the handler that opens the window,
    // and whatever the steps capture by reference must still exist when that loop runs.
    QTimer::singleShot(0, qApp, [&err, &recusado, passos = std::move(passos)] {
        auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!janela) {
            recusado = true;
            return;
        }
        // Exceptions are stopped here because they must not travel through Qt's event loop; the
        // flag carries the refusal to the caller instead.
        try {
            passos(*janela);
        } catch (const Abort&) {
            recusado = true; // the refusal's message is on standard error
        } catch (const db::DatabaseError& e) {
            err << e.message() << Qt::endl;
            recusado = true;
        } catch (const Error& e) {
            err << e.message() << Qt::endl;
            recusado = true;
        }
        // Covers steps that ended without an exception but did not get the window to close.
        // Without the cancel the modal loop would go on waiting for a user.
        if (janela->isVisible()) {
            recusado = true;
            janela->SetModalResult(mrCancel);
        }
    });
}

// The window on the host's session, plain mode.
int naJanela(const Opcoes& o, const std::function<int(TF_Recebimento_Titulo&)>& passos, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        // The database works on the handle that conn holds. Once the window exists, both ways out
        // of the inner try free the window first, then detach the handle, and only then does conn
        // go out of scope.
        database.attachHandle(conn.get());
        receivables::InstalaJanelasReceber();
        int codigo = 1;
        auto* janela = forms::CreateForm<TF_Recebimento_Titulo>();
        try {
            janela->FormShow(nullptr);
            // Runs after FormShow because the fallback depends on the Local() the window came up
            // with: --local wins, an existing choice is kept, and 1 is chosen only when Local() is
            // 0.
            if (o.tem("--local"))
                TF_Recebimento_Titulo::EscolheEmpresa(janela->DBLookupComboBox1, o.um("--local").toInt());
            else if (janela->Local() == 0)
                TF_Recebimento_Titulo::EscolheEmpresa(janela->DBLookupComboBox1, 1);
            TF_Recebimento_Titulo::EscolheEmpresa(janela->DBLookupComboBox3,
                                                  o.tem("--empresa") ? o.um("--empresa").toInt() : 0);
            codigo = passos(*janela);
        } catch (const Abort&) {
            codigo = 1; // the refusal's message is on standard error
        } catch (...) {
            // Same cleanup as the normal path, then the exception goes on to the outer handlers,
            // which print it.
            janela->Free();
            database.attachHandle(nullptr);
            throw;
        }
        janela->Free();
        database.attachHandle(nullptr);
        return codigo;
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    // Reached only after one of the handlers above has printed an exception.
    return 1;
}

// The typed amounts of a title go into the detail dialog's edits, as the
// user types them; an amount the company's parameters lock is refused.
void digitaValores(TF_Recebimento_Titulo_Banco_Detalhe& d, const QStringList& valores)
{
    // Pairs the three parts of a --valores entry with their edits by position: gross, addition,
    // discount.
    const struct {
        forms::TDBEdit* edit;
        QString valor;
    } campos[] = {{d.DBEdit1, valores.value(0)}, {d.DBEdit7, valores.value(1)}, {d.DBEdit9, valores.value(2)}};
    for (const auto& c : campos) {
        if (c.edit->isEnabled() && !c.edit->ReadOnly()) {
            // The option uses a decimal point and the edit a comma: "1234.56" is typed as
            // "1234,56".
            c.edit->setText(QString(c.valor).replace(QLatin1Char('.'), QLatin1Char(',')));
            continue;
        }
        // A locked edit is left alone, and the amount given passes if it equals the field's in
        // cents. Only a different amount is an error, which aoAbrir prints and counts as a
        // refusal.
        if (CentavosDaOpcao(c.valor) != c.edit->Field()->AsCents())
            throw Error(QStringLiteral("O valor de %1 não pode ser alterado nesta empresa!").arg(c.edit->DataField()));
    }
}

int baixa(TF_Recebimento_Titulo& j, const Opcoes& o, QTextStream& out, QTextStream& err)
{
    // Setting a control from code does not move the focus, so the exit handler is called
    // explicitly, here and for the edits below.
    if (o.tem("--data")) {
        j.DataBase->SetDate(DataDaOpcao(o.um("--data")));
        j.DataBaseExit(j.DataBase);
    }
    if (o.tem("--titulos")) {
        j.ComboBox1->setCurrentIndex(0);
        // Keys are entered one at a time, each followed by its exit handler. Empty pieces are
        // dropped, so "12,,15" enters 12 and 15.
        for (const QString& k : o.um("--titulos").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            j.Edit1->setText(k);
            j.Edit1Exit(j.Edit1);
        }
    } else if (o.tem("--cliente")) {
        j.ComboBox1->setCurrentIndex(2);
        j.Edit2->setText(o.um("--cliente"));
        j.Edit2Exit(j.Edit2);
        j.Edit_Mes->setText(o.tem("--mes") ? o.um("--mes") : QStringLiteral("0"));
        j.b_executaClick(j.b_executa);
    } else {
        // runRecebimentoCommand lets exactly one criterion through, so this branch can count on
        // --periodo with its two dates.
        const QStringList p = o.valores.value(QStringLiteral("--periodo"));
        j.ComboBox1->setCurrentIndex(3);
        j.DateEdit1->SetDate(DataDaOpcao(p.value(0)));
        j.DateEdit2->SetDate(DataDaOpcao(p.value(1)));
        j.b_executaClick(j.b_executa);
    }
    // Stops before a type is entered or a window opened when the search left nothing to receive.
    if (!j.Q_Titulo_Aberto->Active() || j.Q_Titulo_Aberto->IsEmpty())
        throw Error(QStringLiteral("Nenhum título em aberto para receber!"));
    QHash<qint64, QStringList> valores;
    for (const QString& v : o.valores.value(QStringLiteral("--valores"))) {
        // "12=100.00:0:5.50" gives key 12 and the parts 100.00, 0 and 5.50. A missing "=" yields
        // -1 and an empty key 0, and both are rejected.
        const qsizetype igual = v.indexOf(QLatin1Char('='));
        const QStringList partes = v.mid(igual + 1).split(QLatin1Char(':'));
        if (igual <= 0 || partes.size() != 3)
            throw Error(QStringLiteral("Valores inválidos: %1").arg(v));
        // The result is dropped; the call is made so that an amount it refuses stops the command
        // before any window opens.
        for (const QString& parte : partes)
            CentavosDaOpcao(parte);
        valores[v.left(igual).toLongLong()] = partes;
    }
    j.Edit3->setText(o.um("--tipo-baixa"));
    if (!j.Edit3Exit(j.Edit3))
        throw Error(QStringLiteral("Tipo de baixa %1 inexistente ou não permitido!").arg(o.um("--tipo-baixa")));
    // Read only after Edit3Exit has accepted the code. "D", "F" and "N" take one title; the other
    // kinds take the whole list.
    const bool unico = QStringLiteral("DFN").contains(j.v_tipo_baixa);
    // The single-title kinds receive the first title; the others every title listed.
    j.Q_Titulo_Aberto->First();
    // Kept because it later names the title for the detail dialog and for the receipt lookup at
    // the end.
    const qint64 primeiro = j.Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    if (!unico) {
        QSet<qint64> todos;
        for (j.Q_Titulo_Aberto->First(); !j.Q_Titulo_Aberto->Eof(); j.Q_Titulo_Aberto->Next())
            todos.insert(j.Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
        // The loop above leaves the cursor past the last row, so it is put back on the first
        // before the selection.
        j.Q_Titulo_Aberto->First();
        j.SelecionaTitulos(todos);
    }
    bool recusado = false;
    // The cheque and conversion kinds play their own windows inside "Baixar".
    bool feito = false;
    const JogoChequeConversao jogo(o.valores, out, recusado, feito);
    // Queues the answer to the next detail dialog: the title's amounts if --valores gave any, then
    // save. The title is captured by value because the steps run after this lambda has returned.
    const auto detalhe = [&](qint64 titulo) {
        aoAbrir<TF_Recebimento_Titulo_Banco_Detalhe>(err, recusado, [&, titulo](TF_Recebimento_Titulo_Banco_Detalhe& d) {
            if (valores.contains(titulo))
                digitaValores(d, valores.value(titulo));
            d.B_GravaClick(d.B_Grava);
        });
    };
    qint64 movimento = 0;
    if (unico) {
        detalhe(primeiro);
    } else if (j.v_tipo_baixa == QLatin1String("B")) {
        // Only the bank kind opens the bank window; "C" and "V" play their own.
        aoAbrir<TF_Recebimento_Titulo_Banco>(err, recusado, [&](TF_Recebimento_Titulo_Banco& b) {
            db::Query* linhas = j.Q_Recebimento_Titulo;
            // Goes over the titles given in --valores and skips keys that are not among the
            // window's rows; rows without an entry are not opened.
            for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
                if (!linhas->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {it.key()}))
                    continue;
                // Must come before b_modificaClick, which opens the detail dialog; the queued
                // steps then run in that dialog's own loop, nested in this one.
                detalhe(it.key());
                b.b_modificaClick(b.b_modifica);
            }
            if (o.tem("--conta")) {
                b.Edit3->setText(o.um("--conta"));
                b.Edit3Exit(true);
            }
            if (o.tem("--historico")) {
                b.Edit5->setText(o.um("--historico"));
                b.Edit5Exit(true);
            }
            if (o.tem("--documento"))
                b.Edit7->setText(o.um("--documento"));
            b.B_OKClick(b.B_OK);
            // Read after OK: if OK throws, this line is not reached and the key stays 0.
            movimento = b.movimento();
        });
    }
    // The queued plays run inside this call, so the flags and the key tested below are settled
    // only once it returns. A refusal is tested first and outweighs any result.
    j.b_baixarClick(j.b_baixar);
    if (recusado)
        return 1;
    if (feito)
        return 0;
    if (movimento) {
        out << "movimento " << movimento << Qt::endl;
        return 0;
    }
    // The single-title kinds hand back no key, so the title's highest receipt key is looked up:
    // with receipts 40 and 57 it prints 57.
    if (unico) {
        const QVariant chave = BuscaValor(QStringLiteral("KEPRA_FIN.RECEBIMENTO_FATURA"),
                                          QStringLiteral("MAX(SEQUENCIAL_RECEBIMENTO_FATURA)"),
                                          QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), primeiro);
        if (!chave.isNull()) {
            out << "recebimento " << chave.toLongLong() << Qt::endl;
            return 0;
        }
    }
    return 1;
}

// Acts on the first receipt in the period that matches, then returns. The handlers work from the
// window's own queries, so the cursor must stay on the matching row until they are called.
int cancela(TF_Recebimento_Titulo& j, const Opcoes& o)
{
    j.PageControl1->setCurrentIndex(1);
    j.DateEdit3->SetDate(DataDaOpcao(o.um("--de")));
    j.DateEdit4->SetDate(DataDaOpcao(o.um("--ate")));
    j.SpeedButton1Click(j.SpeedButton1);
    db::Query& baixas = *j.Q_Baixa;
    for (baixas.First(); !baixas.Eof(); baixas.Next()) {
        const receivables::LinhaBaixa b = j.BaixaAtual();
        // The document is compared as exact text, the movement as a number.
        const bool porDocumento = o.tem("--documento") && b.documento == o.um("--documento");
        const bool porMovimento = o.tem("--movimento") && b.movimentoBancario == o.um("--movimento").toLongLong();
        if (!porDocumento && !porMovimento)
            continue;
        if (!o.tem("--titulo")) {
            j.b_cancelarClick(j.b_cancelar);
            return 0;
        }
        // Locate also places the cursor on the title to be taken out, which the button handler
        // called next relies on.
        if (!j.Q_Recebimento->Active() ||
            !j.Q_Recebimento->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {o.um("--titulo").toLongLong()}))
            throw Error(QStringLiteral("Título %1 não faz parte da baixa!").arg(o.um("--titulo")));
        j.SpeedButton2Click(j.SpeedButton2);
        return 0;
    }
    throw Error(QStringLiteral("Baixa não encontrada no período!"));
}

} // namespace

int runRecebimentoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString sub = args.value(0);
    // No argument, or an option in first place, means plain display; otherwise the first word is
    // the subcommand and is cut off before parsing.
    const bool mostra = sub.isEmpty() || sub.startsWith(QLatin1String("--"));
    Opcoes o;
    if (!leOpcoes(mostra ? args : args.mid(1), o)) {
        err << kUso;
        return 2;
    }
    if (mostra) {
        // Only --empresa and --local are accepted here. With --empresa and --data the map holds 2
        // entries against 1 allowed, so usage is printed.
        if (o.valores.size() > (o.tem("--empresa") ? 1 : 0) + (o.tem("--local") ? 1 : 0)) {
            err << kUso;
            return 2;
        }
        return naJanela(
            o,
            [&](TF_Recebimento_Titulo& j) {
                // Queued before exec() so that it fires inside the window's loop and ends it.
                if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1"))
                    QTimer::singleShot(0, &j, [&j] { j.close(); });
                j.exec();
                out << "Liquidação de Títulos" << Qt::endl;
                return 0;
            },
            err);
    }
    // The library's messages go to standard error as worded.
    qputenv("KF_BATCH", "1");
    if (sub == QLatin1String("baixa")) {
        const int criterios = int(o.tem("--titulos")) + int(o.tem("--cliente")) + int(o.tem("--periodo"));
        if (!o.tem("--tipo-baixa") || criterios != 1) {
            err << kUso;
            return 2;
        }
        return naJanela(o, [&](TF_Recebimento_Titulo& j) { return baixa(j, o, out, err); }, err);
    }
    if (sub == QLatin1String("nota-promissoria")) {
        // Both options present and a map of exactly two entries means that no other option was
        // given.
        if (!o.tem("--conversao") || !o.tem("--pdf") || o.valores.size() != 2) {
            err << kUso;
            return 2;
        }
        return runNotaPromissoria(o.valores, out, err);
    }
    if (sub == QLatin1String("cancela")) {
        // The equality is true when --documento and --movimento are both given or both missing, so
        // exactly one is required; --titulo goes only with --movimento.
        if (!o.tem("--de") || !o.tem("--ate") || o.tem("--documento") == o.tem("--movimento") ||
            (o.tem("--titulo") && !o.tem("--movimento"))) {
            err << kUso;
            return 2;
        }
        return naJanela(o, [&](TF_Recebimento_Titulo& j) { return cancela(j, o); }, err);
    }
    err << kUso;
    return 2;
}

} // namespace kf::host
