// The history tabs of the receivable-title detail window: the write-offs of
// every source with the summary by currency, the borderô, the observation
// lines, the comments with their rights, the commissions, the cancelled
// write-offs and the conversions. Mounted on the window's pages through its
// hooks (RegistraPassoPagina, RegistraConsultaAba, EstendePasso); the window
// owns this object.
//
// Decisions a reader might question:
// - Amounts the tabs compare or sum are read as integer cents (AsCents); the
//   sums themselves are the database's exact decimals.
// - The total received (valor_recebido) is one column of Q_Baixa computed by
//   the statement, the same on every row, rather than a per-row calculation.
// - The "BAI" row (a title settled directly) is one source of the union,
//   present only while the title has no receipt row of any other source.
// - Comments and observations are cached: observations reach the database on
//   the window's save (or at once on "Exclui"), comments through the
//   follow-up window's own save.
// - A title being shown only (payables approval) never gets COTACAO_HOJE
//   written: the page-change step writes it only while the title is edited.
#pragma once

#include "core/db/dataset.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kf::db {
class Query;
class UpdateSQL;
} // namespace kf::db

namespace kf::forms {
class TDBGrid;
} // namespace kf::forms

namespace kf::receivables {

class TF_Titulo_Receber_Novo_Detalhe;

// The net amounts received by currency (Q_Resumo), in cents.
struct ResumoRecebimento {
    qint64 nacional = 0, estrangeira1 = 0, estrangeira2 = 0, dolar = 0;
};

class AbasDoDetalhe : public QObject {
public:
    explicit AbasDoDetalhe(TF_Titulo_Receber_Novo_Detalhe& janela);
    ~AbasDoDetalhe() override;

    // ---- queries
    db::Query* Q_Resumo = nullptr;
    db::Query* Q_Observacao = nullptr;
    db::Query* QParametroVenda = nullptr;
    db::Query* Q_Comissao = nullptr;
    db::Query* Q_Comissao_Transferida = nullptr;
    db::Query* Q_HistCancelamentoBaixa = nullptr;
    db::Query* Q_Conversao = nullptr;
    db::Query* Q_Origem = nullptr;
    db::Query* Q_Destino = nullptr;

    // ---- "Histórico Recebimento"
    forms::TDBGrid* DBGrid1 = nullptr; // Q_Baixa
    QWidget* pMoedaNacional = nullptr;
    QWidget* pCotacao = nullptr;
    QWidget* pMoedaEstrangeira = nullptr;
    // ---- "Negociação"
    QRadioButton* rbBanco = nullptr;
    QRadioButton* rbFactoring = nullptr;
    QCheckBox* cbRetornadoCarteira = nullptr; // "Título retornado para a Carteira de Cobrança"
    // ---- "Observações"
    forms::TDBGrid* DBGrid3 = nullptr;
    QToolButton *b_add_pagar = nullptr, *b_modifica_pagar = nullptr, *b_exclui_pagar = nullptr;
    // ---- "Comentários"
    forms::TDBGrid* DBGrid4 = nullptr;
    QToolButton *b_add_adiciona = nullptr, *b_Mod_Comentario = nullptr, *b_exclui_comentario = nullptr;
    // ---- "Comissão", "Hist. Cancelamento Baixa", "Conversão"
    QWidget* PaginaComissao = nullptr;
    QWidget* PaginaCancelamento = nullptr;
    QWidget* PaginaConversao = nullptr;
    forms::TDBGrid* gridComissao = nullptr;
    QWidget* Pnl_ComissaoTransferida = nullptr;
    QLabel* lblComissaoTransferida = nullptr;         // "Comissão transferida para o(s) Título(s)"
    QPlainTextEdit* MemoComissaoTransferida = nullptr; // one line per destination
    forms::TDBGrid* gridCancelamento = nullptr;
    forms::TDBGrid* gridOrigem = nullptr;
    forms::TDBGrid* gridDestino = nullptr;

    // The labelled value of the borderô's column (null for an unknown column).
    QLabel* ValorBordero(const QString& coluna) const;
    // The summary panel's value label of a caption ("Original", "Liquidado" ...).
    QLabel* ValorResumo(const QString& legenda) const;

    // ---- handlers
    void PageControl1Change();
    void Q_BorderoAfterOpen();
    void Q_ObservacaoAfterInsert();
    void Q_ObservacaoAfterPost();
    void b_add_pagarClick();
    void b_modifica_pagarClick();
    void b_exclui_pagarClick();
    // The window's save: the focused edit left, the observations posted and
    // applied, then the title saved (or, under the goods-return wizard, its
    // updates applied and the window closed), the instruction locks again.
    void B_GravaClick();
    void Q_ComentarioAfterInsert();
    void b_add_adicionaClick();
    void b_Mod_ComentarioClick();
    void b_exclui_comentarioClick();
    void MostraPaineisMoeda(bool visivel);

    // The summary of the last showing, in cents.
    ResumoRecebimento Resumo() const;
    // Q_Resumo reopened for the title, with its two receipt currencies.
    void AbreResumo();
    // The conversions of the title: key list 50, origins and destinations.
    void AbreConversoes();
    // The transferred-commission panel: filled when the title's commission
    // moved to other titles, else collapsed.
    void AbreComissaoTransferida();
    // The commissions and cancelled write-offs of the list's current title;
    // the list runs it, once its event loop is reached, whenever its dataset
    // has opened or moved to another row.
    void AbreDetalhesDaLista();

private:
    void criaHistorico();
    void criaNegociacao();
    void criaObservacoes();
    void criaComentarios();
    void criaComissao();
    void criaCancelamento();
    void criaConversao();
    void preparaConsultas();
    void liga();
    void atualizaResumo();
    void zeraCotacaoPaga();
    db::Dataset& titulo() const;
    qint64 chave() const;

    TF_Titulo_Receber_Novo_Detalhe& janela_;
    db::UpdateSQL* updObservacao_ = nullptr;
    db::UpdateSQL* updComentario_ = nullptr;
};

// Builds the tabs on the window and keeps them as its child.
AbasDoDetalhe* MontaAbasDetalhe(TF_Titulo_Receber_Novo_Detalhe& janela);

} // namespace kf::receivables
