// The host's electronic-payment sending dialog and its password dialog, as
// host and library share them: the host builds and opens them (queries in
// host_windows.cpp, compiled into the host), the library receives them across
// the library boundary and reads their members. The classes have no virtual
// functions of their own and their methods are inline, so each side uses
// its own copy of the code on the one object layout.
#pragma once

#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/report/text_printer.h"
#include "core/util/extenso.h"
#include "payment_remittance/cpf_cnpj.h"
#include "goods_returns/tela_devolucao.h"
#include "receivables/devolucao_mercadoria.h"

#include <QAbstractButton>
#include <QDialog>
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QString>

// The file-open dialog of the password window (default extension "REM").
class TOpenDialog {
public:
    QString FileName;
    QString DefaultExt = QStringLiteral("REM");
    QString Title;
    // Shows the dialog; true when the user chose a file (FileName holds it).
    bool Execute()
    {
        kf::FileDialogRequest r;
        r.caption = Title;
        const QFileInfo fi(FileName);
        r.directory = fi.path();
        r.fileName = fi.fileName();
        r.filter = QStringLiteral("*.") + DefaultExt;
        std::optional<QString> chosen = kf::messages().chooseFile(r);
        if (!chosen)
            return false;
        QString path = *chosen;
        if (QFileInfo(path).isRelative())
            path = QDir(r.directory).filePath(path);
        FileName = path;
        return true;
    }
};

// CNPJ and CPF check components: assign the number, read Valid().
class TCheckCGC {
public:
    QString CGC;
    bool Valid() const { return kf::ValidaCNPJ(CGC); }
};
class TCheckCPF {
public:
    QString CPF;
    bool Valid() const { return kf::ValidaCPF(CPF); }
};

// The sending dialog F_Enviar_Pagamento_Banco.
class TF_Enviar_Pagamento_Banco {
public:
    TF_Enviar_Pagamento_Banco() = default;
    TF_Enviar_Pagamento_Banco(const TF_Enviar_Pagamento_Banco&) = delete;
    TF_Enviar_Pagamento_Banco& operator=(const TF_Enviar_Pagamento_Banco&) = delete;

    kf::db::Query Q_Pagamento;
    kf::db::Query Q_Parametro;
    kf::db::Query Q_Titulo;
    kf::db::Query Q_Arquivo;
    kf::db::Query Q_Remessa;
    kf::db::Query Q_Lote;
    // The SQL text with which the host built Q_Arquivo.
    QString SQL_Inicial_Arquivo;

    // The host's side (host_windows.cpp): the queries' SQL as the dialog
    // defines it, and the opening of the batch to send with its account's
    // parameters.
    void FormCreate();
    void AbrePagamento(qint64 sequencialPagamento);
};

// The password dialog F_Enviar_Pagamento_Banco_Senha, with the running totals
// the generators keep for the file check (amounts in cents).
class TF_Enviar_Pagamento_Banco_Senha {
public:
    TOpenDialog OpenDialog1;
    TCheckCGC CheckCGC1;
    TCheckCPF CheckCPF1;
    qint64 ValorTotalGerado = 0;
    qint64 ValorTotalArquivo = 0;
    int QtdeRegistrosGerados = 0;
    int QtdeLancamentosGerados = 0;
};

// The controls of the return window that the readers touch, as plain members:
// the path the user chose, the caption under it, the processing button.
class TRetornoEdit {
public:
    QString Text;
};
class TRetornoLabel {
public:
    QString Caption;
};
class TRetornoButton {
public:
    bool Enabled = false;
};

// The return window F_Processar_Retorno: the host builds it (FormCreate in
// host_windows.cpp), a reader fills Q_Retorno from the file named in Edit2 and
// the host posts the result. The members lie in the order the readers expect.
class TF_Processar_Retorno {
public:
    TF_Processar_Retorno() = default;
    TF_Processar_Retorno(const TF_Processar_Retorno&) = delete;
    TF_Processar_Retorno& operator=(const TF_Processar_Retorno&) = delete;

    TRetornoButton b_processa;
    TRetornoEdit Edit2;
    kf::db::Query Q_Retorno;
    TRetornoLabel Label8;
    kf::db::Query Q_LocalizaPagamento;
    // 1 when the file read confirms schedulings.
    int ArquivoAgendamento = 0;

    // The host's side: the caption and state of a fresh window, Q_Retorno on
    // DUAL with cached updates and an update object without statements.
    void FormCreate();
    // Repaints the window between the two readings of the file; the batch
    // host has nothing to paint.
    void Repaint() {}

private:
    kf::db::UpdateSQL U_Retorno;
};

// The host's invoice-printing window as the pre-printed boleto jobs see it:
// the boleto dataset (the host sets its SQL and parameters, one row per
// boleto with the fields the jobs read by name) and the text printer.
class TF_Impressao_Nota_Saida {
public:
    TF_Impressao_Nota_Saida() = default;
    TF_Impressao_Nota_Saida(const TF_Impressao_Nota_Saida&) = delete;
    TF_Impressao_Nota_Saida& operator=(const TF_Impressao_Nota_Saida&) = delete;

    kf::db::Query QueryBoletos;
    kf::report::TextPrinter RDprint1;
};

// The host's invoice window as the duplicata jobs see it. The host builds it
// (FormCreate in host_windows.cpp: the queries' SQL and SQL_Duplicata, the
// base duplicata SQL that names the invoice nf and ends where a further
// condition may follow); the jobs fill its fields.
class TF_Nota_Faturada {
public:
    TF_Nota_Faturada() = default;
    TF_Nota_Faturada(const TF_Nota_Faturada&) = delete;
    TF_Nota_Faturada& operator=(const TF_Nota_Faturada&) = delete;

    kf::db::Query Q_Nota_Fiscal;
    kf::db::Query Q_Impressao_Duplicata;
    kf::db::Query Q_VerificaMarchant;
    kf::db::Query Q_Duplicata_Marchant;
    kf::db::Query Q_Titulo_Observacao;
    kf::TExtenso Extenso1;
    kf::report::TextPrinter RDPrintDup;
    QString TextoExtenso;
    QString LinhaExtenso1;
    QString LinhaExtenso2;
    QString LinhaExtenso3;
    QString SQL_Duplicata;
    // The full path of the duplicata print file "Dup.txt".
    QString ArquivoDuplicata;
    QString CondicoesEspeciais;
    bool CondicoesEspeciaisInformadas = false;

    // The host's side (host_windows.cpp).
    void FormCreate();
    // Opens Q_Nota_Fiscal on that outgoing invoice.
    void AbreNota(qint64 sequencialNotaSaida);
};

// The goods-return screen: the return kind and extent, the weight-break box,
// the company, the returned order with its invoice, client and items, the
// company's return parameters, the representative's commission composition,
// the title queries' SQL, and the button that runs the wizard. The receivable
// windows and the wizard read its members; the host builds it as a small
// window (CriaJanela, devolucao_tela.cpp) and a test may fill the members alone.
// The returned items are a cached dataset: removing one writes nothing.
namespace kf::goods_returns {
class TF_DevolucaoMercadoriaAssistente;
}

class TF_DevolucaoMercadoria : public kf::goods_returns::TelaDevolucao {
public:
    TF_DevolucaoMercadoria()
    {
        tipo_.SetItems({QStringLiteral("Devolução"), QStringLiteral("Refaturamento"), QStringLiteral("Instruções"),
                        QStringLiteral("Bonificação"), QStringLiteral("Retorno de Bonificação"),
                        QStringLiteral("Devolução Rejeitada"), QStringLiteral("Classificação"),
                        QStringLiteral("Devolução com Título a Pagar"),
                        QStringLiteral("Devolução com Abatimento Outra Venda")});
        extensao_.SetItems({QStringLiteral("Parcial"), QStringLiteral("Integral")});
        quebraPeso_.setText(QStringLiteral("Quebra de Peso"));
        AdrockRadioGroup1 = &tipo_;
        AdrockRadioGroup2 = &extensao_;
        CheckBox1 = &quebraPeso_;
        Q_WorkItemPedido = &workItemPedido_;
        Q_Parametros = &parametros_;
        Q_Representante = &representante_;
    }
    ~TF_DevolucaoMercadoria() override
    {
        if (janela_) {
            // The member controls are not the window's to free.
            tipo_.setParent(nullptr);
            extensao_.setParent(nullptr);
            quebraPeso_.setParent(nullptr);
            delete janela_;
        }
    }
    TF_DevolucaoMercadoria(const TF_DevolucaoMercadoria&) = delete;
    TF_DevolucaoMercadoria& operator=(const TF_DevolucaoMercadoria&) = delete;

    // The host's side (devolucao_tela.cpp).
    // Reads the order (its client, representative, invoice and company), the
    // company's parameters and the representative's composition, and opens
    // an empty item list; raises "Pedido <n> não encontrado!" for no order.
    void CarregaPedido(qint64 empresa, qint64 pedido);
    // One returned item of the order (price and weight from the order's item);
    // raises "Produto <p> não pertence ao pedido <n>!" for another product.
    // The quantity is decimal text and the discount cents, so that the
    // return's value is summed exactly.
    void AdicionaItem(qint64 produto, const QString& quantidade, qint64 descontoCentavos);
    // The return's value and item totals from the item rows (every row).
    void AtualizaTotais();
    // The window: kind, extent, "Quebra de Peso", company, order, items,
    // remove-item, "Assistente".
    QDialog* CriaJanela();
    QDialog* Janela() const { return janela_; }
    QAbstractButton* B_RemoveItem = nullptr;
    QAbstractButton* B_Assistente = nullptr;
    // "Assistente": the return as one transaction, committed when the wizard
    // concludes, else rolled back. The function runs the wizard's steps
    // (default: shown modally).
    std::function<void(kf::goods_returns::TF_DevolucaoMercadoriaAssistente&)> executaAssistente;
    void Assistente();

private:
    kf::forms::TRadioGroup tipo_;
    kf::forms::TRadioGroup extensao_;
    kf::forms::TCheckBox quebraPeso_;
    kf::db::Query workItemPedido_;
    kf::db::Query parametros_;
    kf::db::Query representante_;
    QDialog* janela_ = nullptr;
};