// The instruction tab of the receivable-title detail window, with its record
// dialog and its observation viewer: the title's instructions listed with
// their remittance, return and seen/approved marks, added, changed (their
// observation only) and deleted one at a time, and the two field locks that
// stored instructions put on the title.
//
// Decisions a reader might question:
// - The tab is a widget of its own (the grid of the title's instructions and
//   its three buttons) that reaches the detail window through DetalheDoTitulo,
//   so the detail mounts it on its page and the tab is tested without it.
// - The record dialog and the viewer are real windows; the tab shows them
//   through replaceable functions whose defaults open them modally, so the
//   host's batch command and the tests fill the dialog's controls instead.
// - The dialog's save writes its row in a unit of work (a savepoint inside the
//   detail's or the wizard's transaction, else a transaction of its own) and
//   the list is read again, so the locks always follow stored rows.
// - PossuiInstrucaoCampo binds the letter.
#pragma once

#include "core/db/query.h"
#include "core/forms/detail_grid.h"
#include "receivables/instrucao_controles.h"
#include "receivables/instrucao_regras.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kf::receivables {

// What the tab needs of the detail window.
class DetalheDoTitulo {
public:
    virtual ~DetalheDoTitulo() = default;
    virtual qint64 chaveTitulo() const = 0;
    // The title row is being inserted / being edited or inserted.
    virtual bool tituloNovo() const = 0;
    virtual bool tituloEditando() const = 0;
    // The goods-return wizard edits the title (it saves and commits itself).
    virtual bool tituloDevolucao() const = 0;
    virtual bool tituloAlterado() const = 0;
    // Saves the title (the detail's Grava) and puts it back into edit.
    virtual void gravaTitulo() = 0;
    // Puts the title into edit.
    virtual void editaTitulo() = 0;
    // The detail's refresh after a save of the dialog (RecarregaTituloReceber).
    virtual void recarregaTitulo() = 0;
    // VALOR_ATUALIZADO of the title, in cents.
    virtual qint64 valorAtualizado() const = 0;
    // HabilitaEmpresaLocal / HabilitaDesconto.
    virtual void habilitaEmpresaLocal(bool habilita) = 0;
    virtual void habilitaDesconto(bool habilita) = 0;
};

} // namespace kf::receivables

class QDateTimeEdit;
class QLabel;
class QToolButton;

namespace kf::forms {
class TDBGrid;
class TMemo;
} // namespace kf::forms

namespace kf::receivables {

// The record dialog over one instruction row: "Data", the code (F3: the
// visible and permitted instructions) with its description, "Complemento"
// and "Observação".
class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Instrucao(QWidget* parent = nullptr);

    QDateTime DATA;
    QDateTimeEdit* DBDateEdit1 = nullptr; // DATA
    EditInstrucao* DBEdit1 = nullptr;     // the instruction code
    QToolButton* B_Pesquisa = nullptr;    // the code's lookup
    EditInstrucao* DBEdit2 = nullptr;     // the complement
    QLabel* DESCRICAO = nullptr;
    forms::TMemo* OBSERVACAO = nullptr;   // at most 1024 characters

    // Empties every control for the next row.
    void Limpa();
    // Showing: a new row edits everything but the date of a title being
    // edited; an existing one its observation only.
    void FormShow(bool linhaNova, const DetalheDoTitulo& detalhe);
    // Leaving the code edit: false (after the message) when refused.
    bool SaiCodigo();
    // The lookup's rows: visible and permitted instructions.
    static QString SqlPesquisa();
    const std::optional<InstrucaoCobranca>& instrucao() const { return instrucao_; }
    // Shows the dialog modally; true when it was saved.
    bool Executa();

    void Grava() override;

private:
    std::optional<InstrucaoCobranca> instrucao_;
};

// The read-only observation viewer, with a vertical scroll bar past 500 characters.
class TF_Titulo_Receber_Novo_Observacao_Instrucao : public forms::TForm {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Observacao_Instrucao(const QString& observacao, QWidget* parent = nullptr);
    forms::TMemo* Memo1 = nullptr;
    QString texto() const;
    bool somenteLeitura() const;
    bool barraVertical() const;
};

class TF_Instrucao_Titulo_Aba : public QWidget {
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo_Aba(DetalheDoTitulo& detalhe, QWidget* parent = nullptr);
    ~TF_Instrucao_Titulo_Aba() override;

    db::Query Q_Instrucao;
    forms::TDBGrid* DBGrid2 = nullptr;
    QToolButton *b_add_instrucao = nullptr, *b_mod_Instrucao = nullptr, *b_del_instrucao = nullptr;
    int gerou_abatimento_integral = 0;
    // The key of the instruction the last "Adiciona" wrote (0 when none).
    qint64 chaveGravada = 0;

    TF_Titulo_Receber_Novo_Detalhe_Instrucao dialogo;
    // Shows the dialog; true when the user saves. The default shows it modally.
    std::function<bool(TF_Titulo_Receber_Novo_Detalhe_Instrucao&)> mostraDialogo;
    // Shows the observation viewer; the default shows it modally.
    std::function<void(TF_Titulo_Receber_Novo_Observacao_Instrucao&)> mostraObservacao;

    // Opens the list of the title (on showing the detail).
    void Abre();
    // Button states of the current row.
    void Q_InstrucaoAfterScroll();
    void b_add_instrucaoClick();
    void b_mod_InstrucaoClick();
    void b_del_instrucaoClick();
    void DBGrid2DblClick();
    // The two locks from the stored rows (showing, add, delete, save, page change).
    void RecalculaTravas();
    bool PossuiInstrucaoCampo(const QString& campo) const;

private:
    bool checaAntesDeGravar();
    bool checaAntesDeExcluir();
    void insere();
    void alteraObservacao();
    void exclui();

    DetalheDoTitulo& detalhe_;
    qint64 novaChave_ = 0;
};

} // namespace kf::receivables
