// The "Ocorrências" tab of the payable-title detail: the title's occurrence
// history (Q_HistoricoOcorrencia, cached), its add and delete commands, the
// dialog TF_Titulo_Pagar_Detalhe_Ocorrencia ("Detalhes Ocorrências") with the
// type's exit and the complement edit, the note window
// TF_Titulo_Pagar_Ocorrencia ("Observação"), and RecarregaTitulo.
//
// Decisions a reader might question:
// - The occurrence key is the landed register's CODIGO_OCORRENCIA, shown to
//   the windows as ID_OCORRENCIA_PAGAR.
// - RecarregaTitulo reads the title's row again through the list's own
//   statement restricted to its key and stores it as the row's database
//   state (Dataset::StoreCurrentRecord): nothing is written anywhere.
// - The rights (PERMITE_EXCLUIR_OCORRENCIA, the type's PERMISSAO_USUARIO) are
//   read in the handlers before each write; on the goods-return path a
//   removal is applied at once inside the wizard's transaction.
#pragma once

#include "core/db/query.h"
#include "core/forms/detail_grid.h"
#include "payables/detalhe_abas_pagar.h"
#include "payables/ocorrencias_pagar.h"

#include <QDialog>
#include <QObject>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBMemo;
} // namespace kf::forms

namespace kf::payables {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe;
class AbaOcorrencias;

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Ocorrencia(AbaOcorrencias& aba, QWidget* parent);

    forms::TDBEdit* AdrockDBDateTimeEdit1 = nullptr; // DATA
    forms::TDBEdit* DBEdit1 = nullptr;               // ID_OCORRENCIA_PAGAR
    QLabel* LDescricaoOcorrencia = nullptr;
    QToolButton* b_ocorrencia = nullptr;
    QLineEdit* AdrockMaskEdit1 = nullptr;            // the complement
    forms::TDBMemo* DBMemo1 = nullptr;               // OBSERVACAO
    // The complement's mask in the register's notation ("" none).
    QString MascaraComplemento;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    // The lookup of the types the user may use (a test may replace the
    // dialog); a chosen type is written and the field's exit runs.
    std::function<QVariant(db::Query& consulta, int resultado)> PerguntaPesquisa;
    void b_ocorrenciaClick();
    void SaiOcorrencia();
    void PintaComplemento(CorComplemento cor);
    void MudaComplemento();

private:
    AbaOcorrencias& aba_;
};

// The full note of a history row (read-only).
class TF_Titulo_Pagar_Ocorrencia : public QDialog {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* parent);
    QPlainTextEdit* Memo1 = nullptr;
};

class AbaOcorrencias : public AbaDoTitulo {
    Q_OBJECT
public:
    AbaOcorrencias(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);
    ~AbaOcorrencias() override;


    std::unique_ptr<db::Query> Q_HistoricoOcorrencia;
    db::UpdateSQL Upd_HistoricoOcorrencia;
    forms::TDataSource* DS_HistoricoOcorrencia = nullptr;
    forms::TDBGrid* DBGrid4 = nullptr;
    QToolButton* b_add_ocorrencia = nullptr;
    QToolButton* b_del_ocorrencia = nullptr;
    TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Ocorrencia = nullptr;
    // Shows the note window (a test may replace it).
    std::function<void(TF_Titulo_Pagar_Ocorrencia&)> MostraObservacao;

    void AbreHistorico();
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    void CliqueCelula(int coluna);
    void RecarregaTitulo();

    // The type's row: description, complement kind, permission (nothing when
    // the type does not exist).
    struct Tipo {
        QString descricao, tipoComplemento, campoModificacao;
        bool complemento = false, atualizaTitulo = false, permitido = true;
    };
    std::optional<Tipo> LeTipo(const QVariant& id);

private:
    void criaControles();
    void antesDeGravar(db::Dataset& d);
    void depoisDeGravar();
    void salvaTitulo();

};

} // namespace kf::payables
