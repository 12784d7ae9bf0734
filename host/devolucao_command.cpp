// kepra-host devolucao (devolucao_command.h). The steps name what a user
// presses; each maps to the button of the page the wizard stands on, so a
// step the page does not offer fails as a disabled button would.
#include "host/devolucao_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "goods_returns/devolucao_assistente.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "receivables/instrucao_titulo.h"

#include <QLineEdit>
#include <QToolButton>

#include <map>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host devolucao --empresa N --pedido P --tipo 0..8 [--integral] [--quebra-peso]\n"
    "       [--item <produto>:<quantidade>[:<desconto>]]... [--passos p1,...]\n"
    "     passos: motivo=<código>, abatimento=<pedido>, atualiza, instrucao, avanca, volta, conclui, cancela\n";

struct Pedido {
    qint64 empresa = 0, pedido = 0;
    int tipo = -1;
    bool integral = false, quebraPeso = false, comPassos = false;
    struct Item {
        qint64 produto;
        double quantidade, desconto;
    };
    std::vector<Item> itens;
    QStringList passos;
};

bool lePedido(const QStringList& args, Pedido& p)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool temValor = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--integral"))
            p.integral = true;
        else if (a == QLatin1String("--quebra-peso"))
            p.quebraPeso = true;
        else if (!temValor)
            return false;
        else if (a == QLatin1String("--empresa"))
            p.empresa = args[++i].toLongLong(&ok);
        else if (a == QLatin1String("--pedido"))
            p.pedido = args[++i].toLongLong(&ok);
        else if (a == QLatin1String("--tipo"))
            p.tipo = args[++i].toInt(&ok);
        else if (a == QLatin1String("--item")) {
            const QStringList partes = args[++i].split(QLatin1Char(':'));
            if (partes.size() < 2 || partes.size() > 3)
                return false;
            bool ok1 = false, ok2 = false, ok3 = true;
            Pedido::Item item{partes[0].toLongLong(&ok1), partes[1].toDouble(&ok2),
                              partes.size() == 3 ? partes[2].toDouble(&ok3) : 0.0};
            ok = ok1 && ok2 && ok3;
            p.itens.push_back(item);
        } else if (a == QLatin1String("--passos")) {
            p.passos = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            p.comPassos = true;
        } else
            return false;
        if (!ok)
            return false;
    }
    return p.empresa > 0 && p.pedido > 0 && p.tipo >= 0 && p.tipo <= 8;
}

// The buttons of each step by page.
const std::map<QString, std::map<int, const char*>>& botoesDosPassos()
{
    static const std::map<QString, std::map<int, const char*>> t = {
        {QStringLiteral("avanca"),
         {{6, "SpeedButton14"}, {10, "SpeedButton39"}, {0, "SpeedButton2"}, {1, "SpeedButton3"}, {4, "SpeedButton15"},
          {8, "SpeedButton23"}, {11, "SpeedButton42"}}},
        {QStringLiteral("volta"),
         {{0, "SpeedButton1"}, {1, "SpeedButton5"}, {5, "SpeedButton11"}, {9, "SpeedButton35"}, {7, "SpeedButton19"},
          {4, "SpeedButton16"}, {8, "SpeedButton24"}, {11, "SpeedButton43"}, {10, "SpeedButton40"}}},
        {QStringLiteral("conclui"),
         {{5, "SpeedButton8"}, {7, "SpeedButton18"}, {9, "SpeedButton34"}, {1, "SpeedButton3"}, {0, "SpeedButton2"},
          {11, "SpeedButton42"}}},
        {QStringLiteral("cancela"),
         {{6, "SpeedButton13"}, {10, "SpeedButton41"}, {0, "SpeedButton25"}, {11, "SpeedButton44"}, {1, "Cancelar1"},
          {4, "Cancelar4"}, {5, "Cancelar5"}, {7, "Cancelar7"}, {8, "Cancelar8"}, {9, "Cancelar9"}}},
        {QStringLiteral("atualiza"), {{0, "B_GerarPedido"}}},
        {QStringLiteral("instrucao"), {{1, "B_Instrucao"}, {5, "SpeedButton4"}, {9, "SpeedButton33"}}},
    };
    return t;
}

void passo(goods_returns::TF_DevolucaoMercadoriaAssistente& w, const QString& texto)
{
    const QString nome = texto.section(QLatin1Char('='), 0, 0);
    const QString valor = texto.section(QLatin1Char('='), 1);
    if (nome == QLatin1String("motivo")) {
        w.CurrencyEdit1->setText(valor);
        w.SaiMotivo();
        return;
    }
    if (nome == QLatin1String("abatimento")) {
        w.CurrencyEdit2->setText(valor);
        w.SaiPedidoAbatimento();
        return;
    }
    const auto& tabela = botoesDosPassos();
    const auto passoDaTabela = tabela.find(nome);
    if (passoDaTabela == tabela.end())
        throw Error(QStringLiteral("Passo não disponível: %1").arg(texto));
    const auto botao = passoDaTabela->second.find(w.Pagina());
    if (botao == passoDaTabela->second.end())
        throw Error(QStringLiteral("Passo %1 não disponível na página %2").arg(texto).arg(w.Pagina()));
    w.Pressiona(QString::fromLatin1(botao->second));
}

// The questions of the steps are answered Yes; every text goes to standard error.
class RespostasSim : public MessageService {
public:
    explicit RespostasSim(QTextStream& err) : err_(err) {}
    int show(const Message& m) override
    {
        err_ << m.text << Qt::endl;
        if (m.buttons & mbYes)
            return mrYes;
        return mrOk;
    }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }

private:
    QTextStream& err_;
};

int executa(const Pedido& p, QTextStream& out, QTextStream& err)
{
    TF_DevolucaoMercadoria tela;
    tela.CarregaPedido(p.empresa, p.pedido);
    tela.AdrockRadioGroup1->SetItemIndex(p.tipo);
    tela.AdrockRadioGroup2->SetItemIndex(p.integral ? 1 : 0);
    tela.CheckBox1->setChecked(p.quebraPeso);
    for (const Pedido::Item& i : p.itens)
        tela.AdicionaItem(i.produto, i.quantidade, i.desconto);
    QDialog* janela = tela.CriaJanela();
    if (!p.comPassos) {
        if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1")) {
            janela->show();
            out << tela.Q_WorkItemPedido->RecordCount() << " item(ns)" << Qt::endl;
            janela->close();
        } else
            janela->exec();
        return 0;
    }
    RespostasSim respostas(err);
    setMessageService(&respostas);
    struct Restaura {
        ~Restaura() { setMessageService(nullptr); }
    } restaura;
    std::exception_ptr falha;
    tela.executaAssistente = [&](goods_returns::TF_DevolucaoMercadoriaAssistente& w) {
        w.mostraInstrucao = [](receivables::TF_Instrucao_Titulo& j) {
            j.show();
            j.hide();
        };
        w.FormShow();
        try {
            for (const QString& s : p.passos) {
                if (w.Fechado())
                    throw Error(QStringLiteral("O assistente já foi fechado: %1").arg(s));
                passo(w, s);
            }
            if (!w.Fechado())
                throw Error(QStringLiteral("O assistente não foi concluído nem cancelado"));
        } catch (...) {
            tela.concluido = false;
            falha = std::current_exception();
        }
    };
    tela.Assistente();
    out << "id_devolucao_pedido " << tela.ID_DEVOLUCAO_PEDIDO << Qt::endl;
    out << "concluido " << (tela.concluido ? "true" : "false") << Qt::endl;
    if (falha)
        std::rethrow_exception(falha);
    return tela.concluido ? 0 : 1;
}

} // namespace

int runDevolucaoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Pedido p;
    if (!lePedido(args, p)) {
        err << kUso;
        return 2;
    }
    try {
        Conn conn = connect("");
        db::Database database(QStringLiteral("Data_Base"));
        database.attachHandle(conn.get());
        int codigo = 1;
        try {
            codigo = executa(p, out, err);
        } catch (...) {
            database.attachHandle(nullptr);
            throw;
        }
        database.attachHandle(nullptr);
        return codigo;
    } catch (const Abort&) {
    } catch (const db::DatabaseError& e) {
        err << e.message() << Qt::endl;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()).trimmed() << Qt::endl;
    }
    return 1;
}

} // namespace kf::host
