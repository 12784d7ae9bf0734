// kepra-host caixas (caixas_command.h).
#include "host/caixas_command.h"
#include "host/janelas_globais_host.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/forms/num_edit.h"
#include "goods_returns/exportacao_caixas.h"
#include "goods_returns/caixas_transferencia.h"
#include "host/sessao_host.h"

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QToolButton>

#include <map>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host caixas --origem P --destino Q [--produto C] (--todas | --caixas n1,n2) [--volta]\n";

// The zero orders here are only placeholders: leOpcoes tracks separately whether each one was
// given, because 0 is itself a number it would accept.
struct Opcoes {
    qint64 origem = 0, destino = 0;
    QString produto = QStringLiteral("0");
    bool todas = false, volta = false;
    std::vector<qint64> caixas;
};

// Fills o from the arguments and answers false on the first one it cannot use. With "--origem 10
// --destino 20 --caixas 3,4" it leaves origem 10, destino 20, caixas {3, 4} and both flags false.
bool leOpcoes(const QStringList& args, Opcoes& o)
{
    bool temOrigem = false, temDestino = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        // The two flags are tested before the check that another argument follows, so either may
        // stand last on the line. Below that check each branch may read args[++i] without a
        // further bounds test.
        if (a == QLatin1String("--todas"))
            o.todas = true;
        else if (a == QLatin1String("--volta"))
            o.volta = true;
        else if (i + 1 >= args.size())
            return false;
        else if (a == QLatin1String("--origem"))
            o.origem = args[++i].toLongLong(&ok), temOrigem = true;
        else if (a == QLatin1String("--destino"))
            o.destino = args[++i].toLongLong(&ok), temDestino = true;
        else if (a == QLatin1String("--produto"))
            o.produto = args[++i];
        else if (a == QLatin1String("--caixas")) {
            // Empty pieces are dropped, so "3,,4" gives 3 and 4, while "," gives none and is
            // refused after the loop. A second --caixas adds to the numbers of the first.
            for (const QString& n : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                o.caixas.push_back(n.toLongLong(&ok));
                // Tested at each number because the next conversion overwrites ok: in "x,5" the 5
                // would otherwise hide the failure of the x.
                if (!ok)
                    return false;
            }
            if (o.caixas.empty())
                return false;
        } else
            return false;
        if (!ok)
            return false;
    }
    // Exactly one of --todas and --caixas must be given. With both, the two sides are true and
    // true; with neither, false and false; each pair is equal and so refused.
    return temOrigem && temDestino && (o.todas != !o.caixas.empty());
}

// Every message to standard error; a question is answered Yes.
class Respostas : public MessageService {
public:
    explicit Respostas(QTextStream& err) : err_(err) {}
    int show(const Message& m) override
    {
        // The buttons are a bit mask: a message that offers Yes counts as a question and gets
        // mrYes, and one without it is acknowledged with mrOk.
        err_ << m.text << Qt::endl;
        return (m.buttons & mbYes) ? mrYes : mrOk;
    }
    // No value is how both requests are answered, since nobody is there to choose a file or type a
    // text.
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }

private:
    QTextStream& err_;
};

// Opens the window, has MovePelaJanelaDeCaixas work it, then reports. An exception from the window
// passes through to the session wrapper in runCaixasCommand, so nothing is printed for a refused
// move.
int move(const Opcoes& o, QTextStream& out)
{
    auto* janela = forms::CreateForm<goods_returns::TF_ExportacaoProdutosExpedidos>();
    // Frees the window on every way out, an exception from the move included.
    struct Libera {
        goods_returns::TF_ExportacaoProdutosExpedidos* j;
        ~Libera() { freeWindow(j); }
    } libera{janela};
    janela->nedtPedOrigem->setText(QString::number(o.origem));
    janela->nedtPedDestino->setText(QString::number(o.destino));
    // The source list is the one boxes leave: the destination's query when --volta reverses the
    // move. MovePelaJanelaDeCaixas makes the same choice, and the two must agree or the numbers
    // collected here belong to the wrong list.
    db::Query& fonte = o.volta ? janela->Q_Destino : janela->Q_Origem;
    std::map<qint64, qint64> numeros;
    // The numbers of the source list's boxes, read as the window opens it.
    const auto anterior = fonte.AfterOpen;
    // Chained onto the window's own handler, which still runs first. The move answers with item
    // ids while the output needs box numbers, and entries are never removed from the map, so a box
    // that has left the list can still be named.
    fonte.AfterOpen = [&](db::Dataset& d) {
        if (anterior)
            anterior(d);
        for (d.First(); !d.Eof(); d.Next())
            numeros[d.FieldByName(QStringLiteral("ID_ITEM_PEDIDO_LOTE")).AsLargeInt()] =
                d.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsLargeInt();
        // The walk above ends at Eof; this puts the dataset back on its first record for the
        // window.
        d.First();
    };
    MovimentoCaixas m;
    m.produto = o.produto;
    m.todas = o.todas;
    m.volta = o.volta;
    m.caixas = o.caixas;
    const goods_returns::ResultadoCaixas r = MovePelaJanelaDeCaixas(*janela, m);
    // Direction as printed: with --origem 10 --destino 20 a line reads "10 > 20", and with --volta
    // "20 > 10".
    const qint64 de = o.volta ? o.destino : o.origem, para = o.volta ? o.origem : o.destino;
    for (const qint64 id : r.movidas)
        out << "Caixa " << numeros[id] << " movida: " << de << " > " << para << Qt::endl;
    // Reads the control rows after the move. A row is listed when either order stands in either of
    // its columns, so rows linking one of them to a third order appear too.
    db::Query controles;
    controles.SetSQLText(QStringLiteral("SELECT NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO\n"
                                        "  FROM KEPRA_VEN.CONTROLE_ETIQUETA\n"
                                        " WHERE SEQUENCIAL_PEDIDO_ORIGEM IN (:A, :B) OR SEQUENCIAL_PEDIDO_DESTINO IN (:A, :B)\n"
                                        " ORDER BY NUMERO_CAIXA, ID_CONTROLE_ETIQUETA"));
    controles.ParamByName(QStringLiteral("A")).SetValue(o.origem);
    controles.ParamByName(QStringLiteral("B")).SetValue(o.destino);
    controles.Open();
    for (controles.First(); !controles.Eof(); controles.Next())
        out << "Controle " << controles.Fields(0).AsString() << ": " << controles.Fields(1).AsString() << " > "
            << controles.Fields(2).AsString() << Qt::endl;
    // A single box that stayed makes the exit code 1, even when others moved and were printed.
    return r.naoMovidos.isEmpty() ? 0 : 1;
}

} // namespace

int runCaixasCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Options are read before the session is opened, so bad usage is answered without touching the
    // database.
    Opcoes o;
    if (!leOpcoes(args, o)) {
        err << kUso;
        return 2;
    }
    Respostas respostas(err);
    setMessageService(&respostas);
    // Declared after respostas and therefore destroyed before it: the global message service is
    // cleared while the object it points to still exists.
    struct Restaura {
        ~Restaura() { setMessageService(nullptr); }
    } restaura;
    return NaSessaoDoHost(
        [&] {
            // Lives inside the session callback, so it is in place before the window is created
            // and is gone before NaSessaoDoHost regains control.
            JanelasGlobaisDaExecucao janelas;
            return move(o, out);
        },
        err);
}

goods_returns::ResultadoCaixas MovePelaJanelaDeCaixas(goods_returns::TF_ExportacaoProdutosExpedidos& j,
                                                      const MovimentoCaixas& m)
{
    j.show();
    // FormShow looked the prefilled orders up; one refused keeps its last value.
    if (j.pedidoOrigemAntigo != double(j.nedtPedOrigem->ValueScaled()) ||
        j.pedidoDestinoAntigo != double(j.nedtPedDestino->ValueScaled()))
        SilentAbort();
    // Emptied so that the result answered at the end comes from this click and not from an earlier
    // move in the same window.
    j.ultimaTransferencia = {};
    // Both product fields are filled before either exit handler runs. The handlers are called by
    // hand because setting the text moves no focus.
    for (forms::TEdit* produto : {j.Edt_ItemOrigem, j.Edt_ItemDestino})
        produto->setText(m.produto);
    j.Edt_ItemOrigemExit();
    j.Edt_ItemDestinoExit();
    forms::TDBGrid& grade = m.volta ? *j.GridDestino : *j.GridOrigem;
    db::Query& fonte = m.volta ? j.Q_Destino : j.Q_Origem;
    // Starts from an empty selection, so only the boxes of m.caixas are marked; with m.todas from
    // the command line that list is empty and nothing is.
    grade.clearSelection();
    for (const qint64 numero : m.caixas) {
        // The pattern is anchored and ignores case, so the column is found whatever case the query
        // reports, and a longer name containing it does not match.
        const int coluna = int(fonte.FieldNames().indexOf(
            QRegularExpression(QStringLiteral("^NUMERO_CAIXA$"), QRegularExpression::CaseInsensitiveOption)));
        // Compares every record and does not stop at the first match: a number found on several
        // records selects them all. RowOfRecord turns the record's position into the grid's row.
        for (int registro = 0; registro < fonte.RecordCount(); ++registro)
            if (fonte.valueAt(registro, coluna).toLongLong() == numero)
                grade.selectionModel()->select(grade.model()->index(grade.RowOfRecord(registro), 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QToolButton* seta = m.volta ? (m.todas ? j.btnDestinoOrigemTodos : j.btnDestinoOrigem)
                                : (m.todas ? j.btnOrigemDestinoTodos : j.btnOrigemDestino);
    // The click handler is called directly below, which would get past a disabled button, so its
    // state is tested here first.
    if (!seta->isEnabled())
        throw Error(QStringLiteral("Botão \"%1\" desabilitado").arg(seta->text()));
    using W = goods_returns::TF_ExportacaoProdutosExpedidos;
    // Must pick the same of the four cases as seta above, or the button tested would not be the
    // one pressed.
    void (W::*clique)() = m.volta ? (m.todas ? &W::btnDestinoOrigemTodosClick : &W::btnDestinoOrigemClick)
                                  : (m.todas ? &W::btnOrigemDestinoTodosClick : &W::btnOrigemDestinoClick);
    (j.*clique)();
    return j.ultimaTransferencia;
}

} // namespace kf::host
