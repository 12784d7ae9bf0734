// kepra-host devolucao (devolucao_command.h). The steps name what a user
// presses; each maps to the button of the page the wizard stands on, so a
// step the page does not offer fails as a disabled button would.
#include "host/devolucao_command.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/digitacao_pedido.h"
#include "goods_returns/exportacao_caixas.h"
#include "goods_returns/exportacao_manual.h"
#include "host/caixas_command.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "host/janelas_globais_host.h"
#include "host/texto_opcoes.h"
#include "receivables/instrucao_titulo.h"

#include "core/routines/database_routines.h"

#include "payables/titulo_pagar_detalhe.h"
#include "receivables/titulo_receber_detalhe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host devolucao --empresa N --pedido P --tipo 0..8 [--integral] [--quebra-peso]\n"
    "       [--item <produto>:<quantidade>[:<desconto>]]... [--passos p1,...]\n"
    "     passos: motivo=<código>, abatimento=<pedido>, atualiza, instrucao[=proposta],\n"
    "             pedido=<categoria>:<tabela>:<condição>:<espécie>, preco=<produto>:<valor>, grava, caixas,\n"
    "             titulo-pagar=<número>[:<vencimento dd/mm/aaaa>], titulo-receber=<valor>:<vencimento>,\n"
    "             manual=<produto>:<quantidade>:<peso>,\n"
    "             avanca, volta, conclui, cancela\n";

struct Pedido {
    qint64 empresa = 0, pedido = 0;
    int tipo = -1;
    bool integral = false, quebraPeso = false, comPassos = false;
    struct Item {
        qint64 produto;
        QString quantidade; // decimal text, kept exact
        qint64 descontoCentavos;
    };
    std::vector<Item> itens;
    QStringList passos;
};

// A returned quantity: a positive decimal of at most 12 digits and 3
// decimals, written plainly ("2", "0.5", "12.125"); no sign, exponent or
// thousands separator, so that the text bound is the quantity meant.
bool quantidadeValida(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,12}(\\.[0-9]{1,3})?$"));
    if (!forma.match(texto).hasMatch())
        return false;
    for (const QChar c : texto)
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            return true;
    return false;
}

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
            bool ok1 = false, ok3 = true;
            Pedido::Item item{partes[0].toLongLong(&ok1), partes[1], 0};
            const bool ok2 = quantidadeValida(partes[1]);
            for (const Pedido::Item& outro : p.itens)
                if (outro.produto == item.produto)
                    ok1 = false; // a product is returned once
            if (partes.size() == 3) {
                try {
                    item.descontoCentavos = CentavosDaOpcao(partes[2]);
                } catch (const Error&) {
                    ok3 = false;
                }
            }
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
         {{6, "SpeedButton13"}, {10, "SpeedButton41"}, {0, "SpeedButton25"}, {11, "SpeedButton44"}, {1, "SpeedButton26"},
          {4, "SpeedButton27"}, {5, "SpeedButton30"}, {7, "SpeedButton31"}, {8, "SpeedButton32"}, {9, "SpeedButton36"}}},
        {QStringLiteral("atualiza"), {{0, "B_GerarPedido"}}},
        {QStringLiteral("instrucao"), {{1, "B_Instrucao"}, {5, "SpeedButton4"}, {9, "SpeedButton33"}}},
        {QStringLiteral("pedido"), {{4, "b_Pedido"}}},
        {QStringLiteral("caixas"), {{8, "SpeedButton22"}}},
        {QStringLiteral("titulo-pagar"), {{0, "SpeedButton2"}, {9, "SpeedButton37"}, {11, "SpeedButton42"}}},
        {QStringLiteral("titulo-receber"), {{7, "SpeedButton20"}}},
        {QStringLiteral("manual"), {{8, "b_ExpManual"}}},
        {QStringLiteral("abatimento"), {{10, "SpeedButton38"}}},
    };
    return t;
}

// The steps still to run; the order entry window takes its own from them.
struct Passos {
    QStringList lista;
    int proximo = 0;
    // What the steps print (the instruction's proposed complements).
    QStringList saidas;
    bool fim() const { return proximo >= lista.size(); }
    QString toma() { return lista[proximo++]; }
    QString olha() const { return lista[proximo]; }
};

QString nomeDoPasso(const QString& texto) { return texto.section(QLatin1Char('='), 0, 0); }

// The order entry window as a user fills it: the returned order's client and
// agent, then the category, table, condition and species of `pedido=`, and
// "&Adiciona Itens"; the following `preco=` steps price its items and `grava`
// saves and closes it (without `grava` it is closed unsaved).
void digitaPedido(goods_returns::TF_DevolucaoDigitacaoPedido& j, const QStringList& cabecalho, Passos& passos)
{
    if (cabecalho.size() != 4)
        throw Error(QStringLiteral("Passo pedido= espera <categoria>:<tabela>:<condição>:<espécie>"));
    j.PreparaNovo();
    struct Fecha {
        goods_returns::TF_DevolucaoDigitacaoPedido& j;
        ~Fecha()
        {
            if (j.isVisible())
                j.close();
        }
    } fecha{j};
    const QVariant representante = BuscaValor(QStringLiteral("KEPRA_VEN.ENTIDADE E JOIN KEPRA_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = E.ID_ENTIDADE"
                                                             " JOIN KEPRA_VEN.PEDIDO P ON P.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
                                              QStringLiteral("E.CODIGO_ENTIDADE"), QStringLiteral("P.SEQUENCIAL_PEDIDO"),
                                              QVariant(qlonglong(j.Pedido().Q_Pedido.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).Value().toLongLong())));
    const QVariant cliente = BuscaValor(QStringLiteral("KEPRA_VEN.ENTIDADE E JOIN KEPRA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE"
                                                       " JOIN KEPRA_VEN.PEDIDO P ON P.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
                                        QStringLiteral("E.CODIGO_ENTIDADE"), QStringLiteral("P.SEQUENCIAL_PEDIDO"),
                                        QVariant(qlonglong(j.Pedido().Q_Pedido.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).Value().toLongLong())));
    j.Digita(j.DBEdit1, representante.toString());
    j.Digita(j.DBEdit4, cliente.toString());
    j.Digita(j.DBEdit3, cabecalho[0]);
    j.Digita(j.DBEdit5, cabecalho[1]);
    j.Digita(j.DBEdit6, cabecalho[2]);
    j.Digita(j.DBEdit11, cabecalho[3]);
    // Enter in the species edit presses "&Adiciona Itens".
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(j.DBEdit11, &enter);
    while (!passos.fim()) {
        const QString nome = nomeDoPasso(passos.olha());
        if (nome == QLatin1String("preco")) {
            const QStringList partes = passos.toma().section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            if (partes.size() != 2)
                throw Error(QStringLiteral("Passo preco= espera <produto>:<valor>"));
            if (j.Q_Item_Pedido.State() == db::DataSetState::Edit)
                j.Q_Item_Pedido.Cancel();
            if (!j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {partes[0].toLongLong()}))
                throw Error(QStringLiteral("O pedido não tem o produto %1").arg(partes[0]));
            j.Digita(j.EditUnitario, partes[1]);
            j.GravaItem();
        } else if (nome == QLatin1String("grava")) {
            passos.toma();
            j.B_GravaClick(&j);
            return;
        } else
            return;
    }
}

// Types a value into the payable detail's control bound to the field and
// leaves it: the control writes its field and its exit runs.
void digitaTitulo(forms::TForm& detalhe, const char* campo, const QString& valor)
{
    for (QWidget* w : detalhe.findChildren<QWidget*>()) {
        if (w->property("DataField").toString().compare(QLatin1String(campo), Qt::CaseInsensitive) != 0)
            continue;
        auto* edit = dynamic_cast<forms::TCustomEdit*>(w);
        if (!edit)
            break;
        edit->SetText(valor);
        if (auto* dados = dynamic_cast<forms::TDataControl*>(w))
            dados->UpdateRecord();
        if (auto* c = dynamic_cast<forms::TWinControl*>(w); c && c->OnExit)
            c->OnExit(w);
        return;
    }
    throw Error(QStringLiteral("Campo sem controle na janela: %1").arg(QLatin1String(campo)));
}

// Plays the detail window of class Detalhe that a wizard step shows modally,
// once it is up: `preenche` types into it and saves. A refusal cancels and
// closes it; its text is kept in `falha`.
template <class Detalhe>
void jogaDetalhe(const QString& semJanela, const QString& naoGravado, QString& falha,
                 std::function<void(Detalhe&)> preenche)
{
    QTimer::singleShot(0, qApp, [semJanela, naoGravado, &falha, preenche] {
        auto* detalhe = dynamic_cast<Detalhe*>(QApplication::activeModalWidget());
        if (!detalhe) {
            falha = semJanela;
            return;
        }
        try {
            preenche(*detalhe);
        } catch (...) {
            falha = exceptionText(std::current_exception());
            if (falha.isEmpty())
                falha = naoGravado;
            detalhe->Cancela();
        }
        if (detalhe->isVisible())
            detalhe->close();
        if (detalhe->isVisible())
            detalhe->reject();
    });
}

// The payable title of the return as the user fills it: the company and
// supplier of the return, the number and the due date; the value is the
// return's, which the detail shows filled in.
void jogaTituloPagar(const goods_returns::TelaDevolucao& tela, const QString& numero, const QDate& vencimento,
                     QString& falha)
{
    jogaDetalhe<payables::TF_Titulo_Pagar_Detalhe>(
        QStringLiteral("Janela do título a pagar não mostrada"), QStringLiteral("Título a pagar não gravado"), falha,
        [&tela, numero, vencimento](payables::TF_Titulo_Pagar_Detalhe& detalhe) {
            const QString data = vencimento.toString(QStringLiteral("dd/MM/yyyy"));
            digitaTitulo(detalhe, "CODIGO_EMPRESA", QString::number(tela.codigo_empresa));
            digitaTitulo(detalhe, "CODIGO_EMPRESA_LOCAL", QString::number(tela.codigo_empresa));
            digitaTitulo(detalhe, "CODIGO_FORNECEDOR", QString::number(tela.codigo_fornecedor));
            digitaTitulo(detalhe, "NUMERO_TITULO", numero);
            digitaTitulo(detalhe, "DATA_VENCIMENTO_ORIGINAL", data);
            digitaTitulo(detalhe, "DATA_VENCIMENTO", data);
            detalhe.B_GravaClick(detalhe.B_Grava);
        });
}

// The receivable title of the return: the company, the commitment account of
// the returned order's open titles, the client, the number "DEV-" and the
// return's key, the value and due date given.
void jogaTituloReceber(const goods_returns::TelaDevolucao& tela, const QString& valor, const QDate& vencimento,
                       QString& falha)
{
    jogaDetalhe<receivables::TF_Titulo_Receber_Novo_Detalhe>(
        QStringLiteral("Janela do título a receber não mostrada"), QStringLiteral("Título a receber não gravado"), falha,
        [&tela, valor, vencimento](receivables::TF_Titulo_Receber_Novo_Detalhe& detalhe) {
            const QVariant empenho = BuscaValor(
                QStringLiteral("KEPRA_FIN.TITULO_RECEBER T JOIN KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                               " ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"),
                QStringLiteral("MIN(T.CODIGO_EMPENHO)"), QStringLiteral("R.SEQUENCIAL_PEDIDO"),
                QVariant(qlonglong(tela.SEQUENCIAL_PEDIDO)));
            digitaTitulo(detalhe, "CODIGO_EMPRESA", QString::number(tela.codigo_empresa));
            digitaTitulo(detalhe, "CODIGO_EMPRESA_LOCAL", QString::number(tela.codigo_empresa));
            digitaTitulo(detalhe, "CODIGO_EMPENHO", empenho.toString());
            digitaTitulo(detalhe, "NUMERO_TITULO", QStringLiteral("DEV-%1").arg(tela.ID_DEVOLUCAO_PEDIDO));
            digitaTitulo(detalhe, "VALOR", valor);
            digitaTitulo(detalhe, "DATA_VENCIMENTO", vencimento.toString(QStringLiteral("dd/MM/yyyy")));
            digitaTitulo(detalhe, "CODIGO_CLIENTE", QString::number(tela.codigo_cliente));
            detalhe.Grava();
        });
}

// The abatement order is read-only: the user picks it in its lookup. The
// order's row is chosen there, or the lookup cancelled when it is not listed
// (another client's or representative's, or without an open title). The
// lookup is the run's global dialog, as F3 would open it; falha stays set
// unless the order was chosen.
void jogaPedidoAbatimento(const QString& pedido, QString& falha)
{
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A pesquisa global não está disponível"));
    falha = QStringLiteral("Pedido %1 não listado para abatimento").arg(pedido);
    TF_PesquisaGlobal2* dialogo = F_PesquisaGlobal2;
    QTimer::singleShot(0, dialogo, [dialogo, &pedido, &falha] {
        const bool listado = dialogo->Query && dialogo->Query->Active() &&
                             dialogo->Query->Locate(QStringLiteral("Pedido"), {pedido.toLongLong()});
        if (listado)
            falha.clear();
        (listado ? dialogo->B_OK : dialogo->B_Cancela)->click();
    });
}

// Clicks the item of a radio group that has the caption.
void escolheItem(QWidget& grupo, const QString& legenda)
{
    for (QRadioButton* item : grupo.findChildren<QRadioButton*>())
        if (item->text() == legenda) {
            item->click();
            return;
        }
    throw Error(QStringLiteral("Opção não disponível: %1").arg(legenda));
}

void passo(goods_returns::TF_DevolucaoMercadoriaAssistente& w, Passos& passos)
{
    const QString texto = passos.toma();
    const QString nome = nomeDoPasso(texto);
    const QString valor = texto.section(QLatin1Char('='), 1);
    if (nome == QLatin1String("motivo")) {
        w.CurrencyEdit1->setText(valor);
        w.SaiMotivo();
        return;
    }
    if (nome == QLatin1String("manual")) {
        // This step and the manual= steps after it, on the workflow's order.
        --passos.proximo;
        w.mostraManual = [&passos](goods_returns::TF_DevolucaoExportacaoProdutosManual& j) {
            j.show();
            while (!passos.fim() && nomeDoPasso(passos.olha()) == QLatin1String("manual")) {
                const QStringList partes = passos.toma().section(QLatin1Char('='), 1).split(QLatin1Char(':'));
                if (partes.size() != 3)
                    throw Error(QStringLiteral("Passo manual= espera <produto>:<quantidade>:<peso>"));
                if (!j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {partes[0].toLongLong()}))
                    throw Error(QStringLiteral("O pedido não tem o produto %1").arg(partes[0]));
                for (auto [edit, texto] : {std::pair{j.EditQuantidade, partes[1]}, std::pair{j.EditPeso, partes[2]}}) {
                    if (j.Q_Item_Pedido.State() == db::DataSetState::Browse)
                        j.Q_Item_Pedido.Edit();
                    edit->SetText(texto);
                    edit->UpdateRecord();
                }
                j.GravaLinha();
            }
            j.close();
        };
    }
    if (nome == QLatin1String("instrucao")) {
        if (!valor.isEmpty() && valor != QLatin1String("proposta"))
            throw Error(QStringLiteral("Passo instrucao espera nada ou =proposta"));
        const bool proposta = !valor.isEmpty();
        // "=proposta": "&Adiciona" on the current title, the complement the
        // detail dialog proposes printed, the dialog cancelled.
        w.mostraInstrucao = [&passos, proposta](receivables::TF_Instrucao_Titulo& j) {
            j.show();
            if (proposta) {
                j.mostraDetalhe = [&passos](receivables::TF_Instrucao_Titulo_Detalhe& d) {
                    passos.saidas << QStringLiteral("complemento ") + d.Complemento->Text();
                    return false;
                };
                j.B_Adiciona->click();
            }
            j.hide();
        };
    }
    if (nome == QLatin1String("pedido"))
        w.mostraPedido = [&passos, cabecalho = valor.split(QLatin1Char(':'))](goods_returns::TF_DevolucaoDigitacaoPedido& j) {
            digitaPedido(j, cabecalho, passos);
        };
    const auto& tabela = botoesDosPassos();
    const auto passoDaTabela = tabela.find(nome);
    if (passoDaTabela == tabela.end())
        throw Error(QStringLiteral("Passo não disponível: %1").arg(texto));
    const auto botao = passoDaTabela->second.find(w.Pagina());
    if (botao == passoDaTabela->second.end())
        throw Error(QStringLiteral("Passo %1 não disponível na página %2").arg(texto).arg(w.Pagina()));
    QString falha;
    if (nome == QLatin1String("abatimento"))
        jogaPedidoAbatimento(valor, falha);
    if (nome == QLatin1String("titulo-pagar")) {
        const QString numero = valor.section(QLatin1Char(':'), 0, 0);
        const QString data = valor.section(QLatin1Char(':'), 1);
        const QDate vencimento = data.isEmpty() ? QDate::currentDate().addDays(30) : DataDaOpcao(data);
        if (numero.isEmpty() || !vencimento.isValid())
            throw Error(QStringLiteral("Passo titulo-pagar= espera <número>[:<vencimento>]"));
        // Page 11 asks what follows the boxes: the user picks "Título a Pagar".
        if (w.Pagina() == 11)
            escolheItem(*w.cxRadioGroup1, QStringLiteral("Título a Pagar"));
        jogaTituloPagar(w.Tela(), numero, vencimento, falha);
    }
    if (nome == QLatin1String("titulo-receber")) {
        const QString quantia = valor.section(QLatin1Char(':'), 0, 0);
        const QDate vencimento = DataDaOpcao(valor.section(QLatin1Char(':'), 1));
        CentavosDaOpcao(quantia);
        jogaTituloReceber(w.Tela(), quantia, vencimento, falha);
    }
    w.Pressiona(QString::fromLatin1(botao->second));
    if (!falha.isEmpty())
        throw Error(falha);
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
        tela.AdicionaItem(i.produto, i.quantidade, i.descontoCentavos);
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
    qint64 pedidoGerado = 0;
    qint64 tituloPagar = 0;
    qint64 tituloReceber = 0;
    tela.executaAssistente = [&](goods_returns::TF_DevolucaoMercadoriaAssistente& w) {
        struct Guarda {
            qint64& destino;
            goods_returns::TF_DevolucaoMercadoriaAssistente& w;
            qint64& titulo;
            qint64& receber;
            ~Guarda()
            {
                destino = w.pedido;
                titulo = w.gerou_titulo;
                receber = w.gerou_titulo_receber;
            }
        } guarda{pedidoGerado, w, tituloPagar, tituloReceber};
        // The box window as the user meets it: both orders prefilled (shown,
        // they are looked up and locked), all products on both sides, ">>".
        w.mostraCaixas = [](goods_returns::TF_ExportacaoProdutosExpedidos& j) {
            struct Esconde {
                QWidget& j;
                ~Esconde() { j.hide(); }
            } esconde{j};
            MovePelaJanelaDeCaixas(j);
        };
        w.FormShow();
        Passos passos{p.passos};
        struct Imprime {
            Passos& passos;
            QTextStream& out;
            ~Imprime()
            {
                for (const QString& s : passos.saidas)
                    out << s << Qt::endl;
            }
        } imprime{passos, out};
        try {
            while (!passos.fim()) {
                if (w.Fechado())
                    throw Error(QStringLiteral("O assistente já foi fechado: %1").arg(passos.olha()));
                passo(w, passos);
            }
            if (!w.Fechado())
                throw Error(QStringLiteral("O assistente não foi concluído nem cancelado"));
        } catch (...) {
            tela.concluido = false;
            falha = std::current_exception();
        }
    };
    tela.Assistente();
    // The keys made are printed only when the return was committed: after a
    // rollback none of them exists.
    if (tela.concluido)
        out << "id_devolucao_pedido " << tela.ID_DEVOLUCAO_PEDIDO << Qt::endl;
    out << "concluido " << (tela.concluido ? "true" : "false") << Qt::endl;
    if (!tela.concluido)
        pedidoGerado = tituloPagar = tituloReceber = 0;
    if (pedidoGerado != 0)
        out << "pedido " << pedidoGerado << Qt::endl;
    if (tituloPagar != 0)
        out << "titulo_pagar " << tituloPagar << Qt::endl;
    if (tituloReceber != 0)
        out << "titulo_receber " << tituloReceber << Qt::endl;
    // The load list the order entry made: read back, so that only one the
    // transaction kept is printed.
    if (pedidoGerado != 0) {
        db::Query romaneio;
        romaneio.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM KEPRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"));
        romaneio.ParamByName(QStringLiteral("PEDIDO")).SetAsInteger(pedidoGerado);
        romaneio.Open();
        if (!romaneio.IsEmpty() && !romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).IsNull())
            out << "romaneio " << romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsLargeInt() << Qt::endl;
    }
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
        JanelasGlobaisDaExecucao janelas;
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
