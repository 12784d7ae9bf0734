// kepra-host instrucoes (instrucoes_command.h): drives the instruction
// window's operations as the user would, with the detail dialog filled from
// the command line.
#include "host/instrucoes_command.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/util/conversion_error.h"
#include "host/host_connection.h"
#include "receivables/instrucao_aba.h"
#include "receivables/instrucao_titulo.h"

#include <QComboBox>
#include <QRadioButton>

#include <functional>

namespace kf::host {

namespace {

// Printed whenever an argument list is refused, always with exit code 2 and before a database
// session is opened.
const char* const kUso =
    "uso: kepra-host instrucoes\n"
    "       kepra-host instrucoes confirmar --instrucao C (--titulos k1,k2,... | --pesquisa \"<campo>\" <op> <texto>)\n"
    "         [--complemento X] [--observacao T] [--especie E --local L [--conta N]]\n"
    "       kepra-host instrucoes titulo --chave N (--instrucao C [--complemento X] [--observacao T] | --exclui SEQ)\n";

// The options of "confirmar". Once lePedido accepts them, exactly one of titulos and pesquisa is
// filled; pesquisa then holds field, operator and text in that order.
struct Pedido {
    QString instrucao, complemento, observacao, especie, local, conta;
    QList<qint64> titulos;
    QStringList pesquisa;
};

// Fills p from the words after "confirmar" and returns false on an unknown option, a missing value
// or a bad combination. A repeated text option keeps its last value, while repeated --titulos
// lists add up.
bool lePedido(const QStringList& args, Pedido& p)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the word after the option and moves i onto it, so the loop's own ++i then steps
        // past the value. The word is taken as it stands, even when it begins with "--".
        const auto valor = [&](QString& destino) {
            if (i + 1 >= args.size())
                return false;
            destino = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--instrucao")) {
            if (!valor(p.instrucao))
                return false;
        } else if (a == QLatin1String("--complemento")) {
            if (!valor(p.complemento))
                return false;
        } else if (a == QLatin1String("--observacao")) {
            if (!valor(p.observacao))
                return false;
        } else if (a == QLatin1String("--especie")) {
            if (!valor(p.especie))
                return false;
        } else if (a == QLatin1String("--local")) {
            if (!valor(p.local))
                return false;
        } else if (a == QLatin1String("--conta")) {
            if (!valor(p.conta))
                return false;
        } else if (a == QLatin1String("--titulos")) {
            if (!valor(v))
                return false;
            // Spaces around a key are dropped, but an empty piece is not a number: "10, 12" gives
            // two keys, while "10,,12" or "10," is refused.
            for (const QString& k : v.split(QLatin1Char(','))) {
                bool ok = false;
                p.titulos << k.trimmed().toLongLong(&ok);
                if (!ok)
                    return false;
            }
        } else if (a == QLatin1String("--pesquisa")) {
            // Needs three words after the option. With i = 1, the last of them is args[4], so at
            // least five words must be present.
            if (i + 3 >= args.size())
                return false;
            p.pesquisa = args.mid(i + 1, 3);
            i += 3;
        } else
            return false;
    }
    // --especie and --local go together: both given or both left out.
    const bool especieCompleta = p.especie.isEmpty() == p.local.isEmpty();
    // Comparing the two isEmpty() results with != works as an exclusive or, so giving both
    // --titulos and --pesquisa fails just as giving neither does.
    return !p.instrucao.isEmpty() && (p.titulos.isEmpty() != p.pesquisa.isEmpty()) && especieCompleta;
}

// Runs the whole bulk operation on the window: fill the fields, select titles, add, confirm, print
// the keys. The order matters, as each step works on what the one before left in j. Returns 1 when
// nothing was added; errors go up to noProcesso.
int confirma(receivables::TF_Instrucao_Titulo& j, const Pedido& p, QTextStream& out)
{
    j.FormShow();
    j.Edit_Instrucao->SetText(p.instrucao);
    j.SaiInstrucao();
    if (!p.especie.isEmpty()) {
        j.Edit_Especie->SetText(p.especie);
        j.SaiEspecie();
        j.Edit_Local->SetText(p.local);
        j.Edit_Conta->SetText(p.conta);
    }
    if (!p.pesquisa.isEmpty()) {
        // The field and operator boxes take what they list; the search refuses anything else.
        j.ComboBox_Campo->setCurrentText(p.pesquisa[0]);
        j.ComboBox_Operador->setCurrentText(p.pesquisa[1]);
        // A non-editable QComboBox ignores setCurrentText when no item matches. The words given
        // are therefore also stored directly, after the boxes are set, so that the search judges
        // the request and not an item left selected.
        j.campoPesquisa = p.pesquisa[0];
        j.operadorPesquisa = p.pesquisa[1];
        j.RadioButton_Identico->setChecked(true);
        // The text as given, not in the capitals the edit types.
        j.Edit_Pesquisa->SetText(p.pesquisa[2]);
        j.textoPesquisa = p.pesquisa[2];
        j.Pesquisar();
        j.SelecionarTodos();
    } else {
        // Keys from the command line become the selection directly, with no search run.
        j.selecionados = {p.titulos.begin(), p.titulos.end()};
    }
    // Catches a search that selected nothing; a --titulos list has at least one key by the time
    // lePedido accepts it.
    if (j.selecionados.empty())
        throw Error(QStringLiteral("Nenhum título selecionado!"));
    // Takes the place of the user at the detail dialog, so it must be set before Adiciona. It
    // holds p by reference, which is sound because p belongs to the caller and outlives the
    // window.
    j.mostraDetalhe = [&p](receivables::TF_Instrucao_Titulo_Detalhe& d) {
        // The complement is written only when one was given and the field can be edited. The
        // observation below is written regardless, so leaving out --observacao sets it empty.
        if (d.Complemento->isEnabled() && !d.Complemento->ReadOnly() && !p.complemento.isEmpty())
            d.Complemento->SetText(p.complemento);
        d.Observacao->SetText(p.observacao);
        return d.B_OKClick();
    };
    j.Adiciona();
    // With nothing pending there is nothing to confirm, so Confirmar is not reached and no key is
    // printed.
    if (j.pendentes.empty())
        return 1;
    j.Confirmar();
    for (qint64 chave : j.chavesGravadas)
        out << chave << Qt::endl;
    return 0;
}

// The title as the detail's tab sees it from the host: read by key, never
// edited here, so nothing of it is saved or locked.
class TituloDoHost : public receivables::DetalheDoTitulo {
public:
    explicit TituloDoHost(qint64 chave) : chave_(chave) {}
    qint64 chaveTitulo() const override { return chave_; }
    bool tituloNovo() const override { return false; }
    bool tituloEditando() const override { return false; }
    bool tituloDevolucao() const override { return false; }
    bool tituloAlterado() const override { return false; }
    void gravaTitulo() override {}
    void editaTitulo() override {}
    void recarregaTitulo() override {}
    qint64 valorAtualizado() const override { return 1; }
    void habilitaEmpresaLocal(bool) override {}
    void habilitaDesconto(bool) override {}

private:
    qint64 chave_;
};

// The options of "titulo". Zero in chave or exclui means not given, and pelaAba deletes when
// exclui is positive and adds otherwise.
struct PedidoTitulo {
    qint64 chave = 0, exclui = 0;
    QString instrucao, complemento, observacao;
};

// Reads the words in name and value pairs. The loop stops short of a last unpaired word, which the
// parity test at the end refuses: "--chave 5 --exclui" is three words, so it fails.
bool lePedidoTitulo(const QStringList& args, PedidoTitulo& p)
{
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString& a = args[i];
        const QString& v = args[i + 1];
        bool ok = true;
        if (a == QLatin1String("--chave"))
            p.chave = v.toLongLong(&ok);
        else if (a == QLatin1String("--exclui"))
            p.exclui = v.toLongLong(&ok);
        else if (a == QLatin1String("--instrucao"))
            p.instrucao = v;
        else if (a == QLatin1String("--complemento"))
            p.complemento = v;
        else if (a == QLatin1String("--observacao"))
            p.observacao = v;
        else
            return false;
        if (!ok)
            return false;
    }
    // Exactly one action must be asked for. --exclui 0 without --instrucao compares false with
    // false and is refused, as is naming both a positive --exclui and an instruction.
    return args.size() % 2 == 0 && p.chave > 0 && (p.exclui > 0) != !p.instrucao.isEmpty();
}

// Adds or deletes one instruction through the tab; 1 when refused.
int pelaAba(const PedidoTitulo& p, QTextStream& out)
{
    // Declared before the tab that is built on it, so it is destroyed after it.
    TituloDoHost titulo(p.chave);
    receivables::TF_Instrucao_Titulo_Aba aba(titulo);
    aba.Abre();
    if (p.exclui > 0) {
        if (!aba.Q_Instrucao.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), {p.exclui}))
            throw Error(QStringLiteral("Instrução %1 não encontrada no título %2!").arg(p.exclui).arg(p.chave));
        // Called by hand after Locate so that the delete button's state, tested next, is that of
        // the located row.
        aba.Q_InstrucaoAfterScroll();
        if (!aba.b_del_instrucao->isEnabled())
            throw Error(QStringLiteral("A instrução %1 já foi enviada ao banco e não pode ser excluída.").arg(p.exclui));
        // The click returns no result, so success is judged by the row count: 3 rows before and 2
        // after give 0, still 3 give 1.
        const int antes = aba.Q_Instrucao.RecordCount();
        aba.b_del_instrucaoClick();
        return aba.Q_Instrucao.RecordCount() < antes ? 0 : 1;
    }
    // Becomes true only when the dialog routine runs to its end, so a code refused by SaiCodigo
    // leaves it false.
    bool aceito = false;
    aba.mostraDialogo = [&](receivables::TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
        d.DBEdit1->SetText(p.instrucao);
        if (!d.SaiCodigo())
            return false;
        if (d.DBEdit2->isEnabled() && !d.DBEdit2->ReadOnly())
            d.DBEdit2->SetText(p.complemento);
        d.OBSERVACAO->SetText(p.observacao);
        return aceito = true;
    };
    aba.b_add_instrucaoClick();
    // Both are needed: the dialog was accepted and a key was recorded.
    if (!aceito || aba.chaveGravada == 0)
        return 1;
    out << aba.chaveGravada << Qt::endl;
    return 0;
}

// Opens a session, lends it to a Database, builds the window and runs passos on it, returning its
// code. Any exception handled here gives 1, with its message on err except for Abort, which ends
// silently.
int noProcesso(const std::function<int(receivables::TF_Instrucao_Titulo&)>& passos, QTextStream& err)
{
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        try {
            // Lives inside the inner try so that it is destroyed before the handle is detached,
            // whether passos returns or throws.
            receivables::TF_Instrucao_Titulo janela;
            codigo = passos(janela);
        } catch (...) {
            // The connection belongs to conn, so the Database lets go of it before the exception
            // unwinds both.
            database.attachHandle(nullptr);
            throw;
        }
        database.attachHandle(nullptr);
        return codigo;
    } catch (const Abort&) {
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const ConversionError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

} // namespace

// Picks the action by the first word and parses its options before noProcesso connects. The
// lambdas can capture locals by reference because noProcesso runs them before it returns.
int runInstrucoesCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty())
        return noProcesso(
            [&out](receivables::TF_Instrucao_Titulo& j) {
                // In batch mode the window is closed once shown; else the user closes it.
                if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1")) {
                    j.show();
                    out << j.Q_Titulo.RecordCount() << " título(s)" << Qt::endl;
                    j.close();
                } else {
                    j.exec();
                }
                return 0;
            },
            err);
    if (args[0] == QLatin1String("titulo")) {
        PedidoTitulo t;
        if (!lePedidoTitulo(args.mid(1), t)) {
            err << kUso;
            return 2;
        }
        // The window noProcesso builds is not used here; pelaAba works through a tab of its own.
        return noProcesso([&](receivables::TF_Instrucao_Titulo&) { return pelaAba(t, out); }, err);
    }
    Pedido p;
    if (args[0] != QLatin1String("confirmar") || !lePedido(args.mid(1), p)) {
        err << kUso;
        return 2;
    }
    return noProcesso([&](receivables::TF_Instrucao_Titulo& j) { return confirma(j, p, out); }, err);
}

} // namespace kf::host
