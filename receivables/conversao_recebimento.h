// The receipt by conversion: the conversion window ("Detalhes Recebimento")
// replaces the receipt's titles (the origin, the receipt window's work rows)
// by new titles of the same client, entered through the title dialog
// ("Detalhes Recebimento"), and records the conversion with one item per
// origin and per new title.
//
// Decisions a reader might question:
// - The receipt is one unit of work from showing to OK or Cancel (a
//   transaction of its own in plain mode, a savepoint in the goods-return
//   screen's). A new title is saved under a nested savepoint of its own
//   name, so a window that dies, Cancel or closing leaves no open title
//   settling nothing; OK's rows go under one more savepoint, undone at once
//   when a statement fails, the window staying open with its titles.
// - The totals compare the origin's VALOR_BRUTO (open values) with the new
//   titles' VALOR as ",##0.00" texts of exact cents.
// - The interaction is a hook, as in the other receipt windows.
#pragma once

#include "receivables/recebimento_titulo.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kf::receivables {

// An origin: a work row with its title's data.
struct OrigemConversao {
    qint64 titulo = 0;
    int empresa = 0;
    qint64 cliente = 0, empenho = 0, representante = 0;
    QVariant indice, especieCobranca;
    QDate data;
    qint64 bruto = 0; // cents
    QString numero, especie;
    QDate vencimento;
};

// A new title (a row of KEPRA_FIN.TITULO_RECEBER entered in this window).
struct TituloDestino {
    qint64 chave = 0;
    QString numero;
    int empresa = 0, empresaLocal = 0, empresaOrigem = 0;
    qint64 cliente = 0, empenho = 0, representante = 0;
    QVariant indice, especieCobranca, banco;
    QString especie, descricaoEspecie;
    QVariant sequencialEspecie;
    QDate emissao, vencimentoOriginal, vencimento, dataDesconto;
    qint64 valor = 0, multa = 0, desconto = 0, abatimento = 0, despesas = 0; // cents
    qint64 moraDiaria = 0; // ten-thousandths
    QString numeroBanco = QStringLiteral(".");
    QString observacao;
    bool gravado = false;
};

class TF_Recebimento_Titulo_Conversao;

class TF_Recebimento_Titulo_Conversao_Detalhe : public QObject {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao_Detalhe(TF_Recebimento_Titulo_Conversao& janela);

    int plano_contas_unificado = 0;
    TituloDestino titulo;
    bool inserindo = false;
    bool aberta = false;
    QString labelEmpenho, lbCliente;
    bool dataDescontoHabilitada = false;
    QString focado;

    void FormShow();
    void AdrockDBDateTimeEdit2Exit(); // "Vencimento Original" left
    void DBEdit7Enter();              // "Desconto" entered
    void DBDateEdit4Enter();          // the discount date entered
    // Checks and saves (a savepoint of its own); false when refused or failed.
    bool B_GravaClick();
    void B_SairClick();

    using Interacao = std::function<void(TF_Recebimento_Titulo_Conversao_Detalhe&)>;
    static void InstalaInteracao(Interacao interacao);

private:
    bool verifica();
    TF_Recebimento_Titulo_Conversao& janela_;
};

class TF_Recebimento_Titulo_Conversao : public QObject {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao(TF_Recebimento_Titulo& recebimento);
    ~TF_Recebimento_Titulo_Conversao() override;

    qint64 valor_novo_titulo = 0; // cents
    QString lbCliente, Label_Total, lbTotalTitulo = QStringLiteral("0.00");
    // "Vencimento" of the dialog; once disabled it stays so while the window exists.
    bool vencimentoHabilitado = true;

    std::vector<OrigemConversao> origens;
    std::vector<TituloDestino> destinos;
    std::unique_ptr<TF_Recebimento_Titulo_Conversao_Detalhe> detalhe;
    qint64 conversao = 0; // the key once posted

    TF_Recebimento_Titulo& recebimento() { return recebimento_; }

    void FormShow();
    // A new title with its proposals (the value too).
    TituloDestino NovoTitulo();
    void b_adicionaClick();
    void b_modificaClick(std::size_t indice);
    void b_excluiClick(std::size_t indice);
    void b_exclui_origemClick(qint64 titulo);
    void Total_Titulo();
    // The promissory note of one new title (into the PDF, or previewed).
    int B_ImprimeClick(std::size_t indice, const QString& arquivoPdf = {});
    bool B_OKClick();
    void B_CancelaClick();

    bool ShowModal();
    using Interacao = std::function<void(TF_Recebimento_Titulo_Conversao&)>;
    static void InstalaInteracao(Interacao interacao);

    qint64 TotalOrigem() const;

private:
    void leOrigens();
    void abreDetalhe(bool novo);

    TF_Recebimento_Titulo& recebimento_;
    bool postado_ = false;
};

} // namespace kf::receivables
