// TF_PesquisaGlobal5Report: the lookup for choosing one or several rows, with
// an optional filter on an active flag. It is TF_PesquisaGlobal5's search
// (the same panel, operators and bound condition, through TF_PesquisaSQL)
// over its own wrapped SQL, plus ticks, the "Ativos"/"Inativos" filter and an
// answer that is a list of texts. One instance, F_PesquisaGlobal5Report, is
// made at start-up and stays until the library is unloaded (LibExit leaves
// it); its query finds "Data_Base" at every opening, so it works again after
// the next DBSync.
//
// Decisions a reader might question:
// - The caller fills parametrosPesquisa and calls Open, which answers a new
//   list (the caller owns it) or none; the record is reset after every Open.
// - Ticks live only in the query's cache: cached updates through an update
//   object with no statements (UPD_Query), never applied.
// - A failure inside Open still answers none and resets the record, but it is
//   not swallowed: the application's handler (the error dialog once DBSync
//   has run) shows it.
// - The grid shows the query's fields in order, SEL first with multi-select:
//   the fixed columns of the original grid bound field by field. More fields
//   than those columns (10 with multi-select, 9 without) are refused.
// - The search FormShow runs is posted, so that the single-row pick closes the
//   dialog from inside its modal loop.
#pragma once

#include "core/db/dataset.h"
#include "core/forms/pesquisa_global.h"

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QCheckBox;
class QPushButton;

namespace kf {

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo; // in capitals; empty for none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaSQL {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // The answer list, or nullptr on cancel or failure.
    std::unique_ptr<QStringList> Open();
    // The same for a host that reaches the dialog by name: the record's fields
    // by their names, the answer as a QStringList, or a null QVariant for none.
    Q_INVOKABLE QVariant Open(const QVariantMap& parametros);

    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    forms::TDBGrid* cxGrid1DBTableView1 = nullptr; // the grid (DBGrid1)
    QToolButton* B_Localiza = nullptr;
    db::UpdateSQL UPD_Query; // holds no statements: ticks stay in the cache

    // The colours of a cell: a row the grid marks as selected in white on
    // #0A246A; others black, or red when the active filter is shown and the
    // row's active column is not "1". An invalid background keeps the grid's.
    struct CorCelula {
        QColor fundo;
        QColor texto;
    };
    CorCelula cxGrid1DBTableView1CustomDrawCell(int row, bool selected) const;

    void ResetaParametros();

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void B_LocalizaClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);

private:
    void montaGradeDeSelecao();
    void montaPainelAtivo();
    void montaPainelSelecao();
    std::unique_ptr<QStringList> abreLista();
    void escreveSqlEnvolvido();
    void configuraColunas();
    std::unique_ptr<QStringList> resposta();
    // Sets SEL of every row by the rule, from the first row, and returns to
    // the row that was current.
    void marcaTodos(const std::function<int(int atual)>& regra);
    void marcaLinhaAtual(int valor);
    QString colunaAtiva() const;
};

} // namespace kf
