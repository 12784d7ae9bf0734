// The payment-modality window of a payable title: a record form of the first
// family (TF_DetailGrid2) on the detail's modality rows (`MainTable`, set by
// NovoRegistro/AlteraRegistro), its Novo, Grava and Sair the family's. One
// tab per bank (modalidade_abas.h's table): its
// entry-form list, its sub-tabs and panels laid out by the bank's table, on
// its boleto page the code edit, its " Tipo Lay-Out " group, the clear
// button and the bar-code field grid. Leaving the code edit checks the code
// (codigo_barras_boleto.h); Enter, or leaving it at "Linha Digitável",
// splits it into the row's columns by the layout of the row's bar-code type
// (codigo_barras_leiaute.h) and rebuilds the field grid
// (codigo_barras_grade.h).
//
// Decisions a reader might question:
// - The layout result names controls by object name; the window applies each
//   setting to the child of that name and ignores names it does not carry.
// - A refusal shows its message, puts the focus back and ends the handler
//   with the silent abort; the row is not touched.
// - Saving overrides the family's Grava only: the Banrisul PIX checks and the
//   checks before posting (with the title's amounts `ContextoGravacao` gives)
//   run after the focused edit's exit and before the family's post, apply and
//   commit; a refusal leaves the row in edit and the window open.
// - The showing is a table of named steps (`PassosShow`), run in order.
// - Three bank columns are kept apart: CODIGO_BANCO_MODALIDADE (whose layout
//   carries the payment, bound to DBEdit2), CODIGO_BANCO_FORNECEDOR (the
//   payee's, with its agency and account) and CODIGO_BANCO (the boleto's).
// - The rules of payables/modality/ are wired in files of their own: the PIX
//   key groups and `ChecaChavePix` in modalidade_janela_pix.cpp, the new
//   row's clearing and the supplier update in modalidade_janela_passos.cpp;
//   `AbrirLeitorCodBar` opens the serial reader; the entries with a lookup
//   (paying bank, boleto bank and type, INSS, GPS, Citibank branch) in
//   modalidade_janela_saidas.cpp; the bills-and-tributes sub-tabs
//   (`SetaLayoutTributo`, the code and typed-line block exits) in
//   modalidade_janela_tributo.cpp; the credit sub-tabs' supplier bank, the
//   "Cadastrar Bancos" buttons and when F3 opens a lookup in
//   modalidade_janela_credito*.cpp.
#pragma once

#include "payables/codigo_barras_boleto.h"
#include "payables/codigo_barras_grade.h"
#include "payables/modalidade_abas.h"
#include "payables/modalidade_regras.h"
#include "core/forms/detail_grid.h"

#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kf::db {
class Dataset;
class Query;
}

namespace kf::forms {
class TDBEdit;
class TcxDBRadioGroup;
}

namespace kf::payables::modality {
class LeitorCodBar;
struct SaidaTipoCodBar;
}

namespace kf::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // MainTable (the family's) is the modality row, in edit or insert.
    // The list's current title (CODIGO_FORNECEDOR, CODIGO_FAVORECIDO, the
    // supplier's and the favoured party's columns); null: none is read.
    db::Dataset* Titulo = nullptr;
    int utiliza_devolucao = 0;  // the list's goods-return mode

    // Private state kept between displays.
    QString leiaute_pagfor;          // layout of the remittance bank ("CNAB 240" or another)
    QString V_ModalidadePagamento;   // emptied whenever the bank tab is chosen
    qint64 NovoCodBanco = 0;         // supplier bank of the row when shown

    // The showing's steps in order (FormShow runs them).
    struct Passo {
        QString nome;
        std::function<void()> executa;
    };
    std::vector<Passo> PassosShow;
    // The family's display handler runs the steps (its own focus is one of them).
    void FormShow(QObject* Sender) override;
    void FormShow() { FormShow(this); }

    // Shows the tab of the row's bank (at most one tab), then lays it out.
    void MostraTabBanco();
    // Leaving the paying-bank edit: the supplier's default bank, the bank's
    // name and file layout (banks with an electronic-payment routine only;
    // another is refused and no tab shown), then its tab.
    void DBEdit2Exit();
    // The paying bank's lookup (F3 in DBEdit2): the chosen bank, then its exit.
    void SpeedButton6Click();
    QToolButton* SpeedButton6 = nullptr;
    // The entries of the bank tabs with a lookup (modalidade_janela_saidas.cpp):
    // the boleto bank and bar-code type of each boleto page, the INSS payment
    // codes, the GPS codes and the Citibank branch, by their edit's name.
    // Leaving the edit runs its exit (its text written first); the button
    // (F3 in the edit) its lookup.
    void SaiDaEntrada(const QString& edit);
    void ConsultaDaEntrada(const QString& edit);
    // The paying bank's four lookup lists by name (Q_ModalidadePagFor ...),
    // which AbreConsultasBanco reopens.
    db::Query* ConsultaBanco(const QString& nome) const;
    // Lays out the visible bank tab for the row's bank and modality, then
    // applies the favoured-party and payer defaults.
    void AjustaAbasModalidade();
    // Banco do Brasil's defaults by entry form (bank 1 only).
    void SetaPadroesModalidade();
    // The entry form chosen on the tab of `banco`: writes its columns, then lays out.
    void FormaLancamentoChange(int banco);
    // Leaving the boleto code edit of `banco`'s tab, and Enter in it.
    void CodigoBarraExit(int banco);
    void CodigoBarraEnter(int banco);
    // Splits the entered code into the row's columns (the bank of the row),
    // then rebuilds the field grid.
    void SetarCodBarraBoleto();
    void ApagaCodigoBarra(int banco);
    // The bar-code field grid of the row's bank tab.
    void MontaGridCamposBoleto();
    void SetaValorCampoBoleto(bool todosCampos);
    GradeCamposBoleto& Grade() { return grade_; }
    TDBCtrlGrid* gradeCampos(int banco) const;

    // The lookup lists of banks 41, 422, 637, 756 for the row's paying
    // bank; the serial reader; the row's PIX key check (its message shown,
    // false stops the save).
    void AbreConsultasBanco();
    void AbrirLeitorCodBar();
    // The window's serial reader (null until AbrirLeitorCodBar or "&Leitor").
    modality::LeitorCodBar* Leitor() const { return leitor_; }
    bool ChecaChavePix();

    // The PIX key groups of the tabs (modality/chave_pix.h): the chosen key
    // type of `banco`'s group (-1 none), a type clicked, the key memo left
    // (a refused key shows its message and aborts; a passing one is
    // upper-cased and, on the row's tab, written into CHAVE_PIX).
    int IndiceTipoChavePix(int banco) const;
    void TipoChavePixClick(int banco);
    void ChavePixExit(int banco);

    // Banrisul, Safra, Sofisa and SICOOB, new rows only: empties what the
    // chosen modality does not use and writes its defaults, after the layout.
    void LimpaCamposModalidade();
    // "&Atualizar Fornecedor": the row's PIX key, or its bank and account,
    // into the title supplier's register (the question, the messages and the
    // statements are modality/atualiza_fornecedor.h's).
    void B_AtualizaCadFornClick();

    // The title's amounts and settings the checks before posting read (the
    // detail's tab sets it; unset: a context of zeros).
    std::function<ContextoModalidade()> ContextoGravacao;
    // The checks before posting: the Banrisul PIX checks, the grid copied
    // into the row, the pre-post checks on `contexto`, what they adjusted
    // written back. A refusal shows its message and aborts with the row
    // still in edit.
    void ConfereAntesDeGravar(const ContextoModalidade& contexto);
    // The checks, then the post alone (nothing applied).
    void Grava(const ContextoModalidade& contexto);
    // The family's save: the focused edit's exit, the checks, then post,
    // apply, commit hook and commit in one unit of work.
    void Grava() override;
    // "&Grava": the PIX key check for "45", then the family's save and close;
    // in goods-return mode the key check, the checks, post and apply (the
    // detail commits) and close.
    void B_GravaClick(QObject* Sender) override;
    // The row's columns as the checks read them.
    LinhaModalidade LinhaAtual() const;

    // ---- The bank tabs' group rules and the per-bank layout steps
    // (modalidade_janela_grupos*.cpp, rules in modality/grupos_abas.h and
    // modality/leiaute_banco.h). MontaControlesGrupos makes and wires the
    // controls they use that the tabs lack; AjustaAbaBanco is the layout
    // step of banks 41, 422, 637 and 756, run by AjustaAbasModalidade before
    // their clearing step.
    void MontaControlesGrupos();
    void MostraGruposDaAba();
    void AjustaAbaBanco();
    void rgpBanrisulCamaraCompensacaoClick();
    void AdrockDBDateTimeEdit4Exit();
    void AdrockRadioGroup2Click();
    void AdrockRadioGroup2Exit();
    void AdrockRadioGroup3Exit();
    void FinalidadeHsbcExit();        // AdrockDBRadioGroup6Exit, DBEdit5Exit
    void cxDBRadioGroup10Exit();
    void FavorecidoExit();            // DBEdit32Exit, DBEdit4Exit
    void PagamentoFgtsChange();       // the "Pagamento de FGTS" boxes
    void LimpaClick(const QString& botao);
    void TipoLeiauteBoletoClick(const QString& grupo);
    void TipoLeiauteTributoClick(const QString& grupo);
    // ---- end of the group rules' block

    // ---- The bills-and-tributes sub-tabs of banks 33, 41, 237, 637 and 756
    // (modalidade_janela_tributo.cpp). MontaControlesTributo makes the
    // sub-tabs' edits the window lacks and wires their exits.
    void MontaControlesTributo();
    // "B": the code edit typed into, the blocks read-only; "L": the other
    // way round. The due date read-only when the row's code carries one, the
    // value always. Other banks than the five: nothing.
    void SetaLayoutTributo(const QString& tipo);
    // Leaving the code edit of `banco`'s sub-tab: the code checked (a refusal
    // shows its message and aborts), then the row's blocks, line, due date
    // and value written from it.
    void CodigoTributoExit(int banco);
    // Leaving block `indice` (1..4) at "Linha Digitável": the block checked;
    // four complete blocks rebuild the code, then read as the code edit's exit.
    void BlocoTributoExit(int banco, int indice);
    QLineEdit* codigoTributo(int banco) const;
    QLineEdit* blocoTributo(int banco, int indice) const;
    QLineEdit* vencimentoTributo(int banco) const;
    QLineEdit* valorTributo(int banco) const;
    forms::TcxDBRadioGroup* grupoLeiauteTributo(int banco) const;
    // ---- end of the bills-and-tributes block
    // ---- The credit sub-tabs' supplier bank, the "Cadastrar Bancos" buttons
    // and when F3 opens a lookup (modalidade_janela_credito.cpp, rules in
    // modality/banco_credito.h). MontaEntradasCredito makes and wires the
    // credit bank edits, their lookups and the register buttons.
    void MontaEntradasCredito();
    // Leaving a credit sub-tab's bank edit (DBEdit19, dbeCodBancoForn ...):
    // BANCO_CREDITO by the tab's family; a refusal aborts with the focus kept.
    void SaiBancoCredito(const QString& edit);
    // The same exit run by the layout step of banks 41, 422, 637 and 756
    // (a refusal shows its message and does not abort the layout).
    void SaiBancoFornecedorDaAba(const QString& edit);
    // Its lookup (SpeedButton2 ...): the chosen bank, then the edit's exit;
    // the DOC sub-tab's (SpeedButton3) runs DBEdit19's exit instead.
    void ConsultaBancoCredito(const QString& edit);
    // The showing's step: DBEdit19's exit for a row that is not PIX.
    void MostraBancoCredito();
    // "Cadastrar Bancos": the bank register, modal, released afterwards.
    void CadastrarBancos();
    // F3 in an entry's edit runs `consulta` when the member table allows it
    // (by the edit's name: always, the edit or the button enabled, the button
    // visible); never from a read-only edit.
    void LigaF3(QWidget* edit, QToolButton* botao, std::function<void()> consulta);
    // Banks 41, 422, 637 and 756 (modalidade_janela_credito_listas.cpp): the
    // row's bank's entry-form list from Q_ModalidadePagFor, and its choice
    // (false: the bank's list is a fixed one).
    void MostraListaModalidades();
    bool ModalidadeDaListaChange(int banco);

private:
    static bool controleDeCredito(const QString& nome);
    void saiBancoCredito(const QString& edit, bool saindo);

public:
    // ---- end of the credit block

    // Controls of a bank tab, by bank code (null when the window has none).
    QLineEdit* codigoBarra(int banco) const;
    QRadioButton* linhaDigitavel(int banco) const;
    QComboBox* formaLancamento(int banco) const;
    QWidget* abaBanco(int banco) const;
    QTabWidget* PageControl1 = nullptr;
    QToolButton* B_AtualizaCadForn = nullptr;
    QToolButton* B_Leitor = nullptr;
    QLineEdit* DBEdit2 = nullptr;  // CODIGO_BANCO_MODALIDADE of the row

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AbaBanco;
    void criaAbaBanco(const AbaDeBanco& definicao);
    void passosPadrao();
    const AbaBanco* aba(int banco) const;
    const AbaBanco* abaDaLinha() const;
    int bancoDaLinha() const;
    bool linhaNova() const;
    SituacaoAbas situacao() const;
    static bool controleDeConsulta(const QString& nome);
    void criaEntradas();
    void criaConsultasBanco();
    forms::TDBEdit* editDaEntrada(const QString& nome) const;
    void leCodigoTributo(int banco, const QString& codigo);
    void aplicaTipoCodBar(const modality::SaidaTipoCodBar& saida, const QString& editTipo, const QString& editBanco);
    ContextoModalidade contextoGravacao() const;
    void aplica(const LeiauteAba& leiaute, const AbaBanco& aba);
    void escreve(const QString& coluna, const QVariant& valor);
    QVariant doTitulo(const char* coluna) const;
    void padroesFavorecido();
    void dadosDoFornecedor();
    void favorecidoSomenteLeitura();
    void checaBanrisul();
    QWidget* grupoTipoChave(int banco) const;
    QLineEdit* memoChavePix(int banco) const;
    bool linhaDoBanco(int banco) const;
    void ligaChavesPix();
    void ajustaChavePix(int banco);
    void mostraChavePix();
    bool filtroChavePix(QObject* watched, QEvent* event);
    // ---- Boleto code checks, entry-form change handlers and showing steps
    void exigeBancoFornecedor(const AbaBanco& aba, const QString& editBanco);
    void focoDaRecusa(FocoRecusa foco);
    void filialCitibankVisivel(const AbaBanco& aba);
    qint64 bancoFornecedor() const;
    void hsbcBancoFornecedor(const QString& modalidade);
    void santanderBancoFornecedor(const AbaBanco& aba, const QString& modalidade);
    // ---- end of the boleto checks and change handlers

    std::vector<std::unique_ptr<AbaBanco>> abas_;
    GradeCamposBoleto grade_;
    modality::LeitorCodBar* leitor_ = nullptr;  // owned by the window
};

} // namespace kf::payables
