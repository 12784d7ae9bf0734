// The library's pick-list dialogs, one instance of each made at start-up and
// reused by every caller.
//
// TF_PesquisaGlobal lists a query the caller writes, filtered by a search word
// the caller's SQL compares through the parameter :WordSearch. TF_PesquisaGlobal2
// and TF_PesquisaGlobal5 take a whole SQL text, wrap it between markers and let
// the user filter it by a column, an operator and a value, and order it by a
// column title.
//
// Decisions a reader might question:
// - The typed value always reaches the database as a bound parameter
//   (:VALOR_PESQUISA); it is never written into the SQL text.
// - Upper, Lower and like compare a column that is not text through its text
//   form (dates as dd/mm/yyyy), so a search over a number or a date runs.
// - Every reopening of a list whose SQL carries the user's choice runs in a
//   read-only unit of work, always rolled back, so no criterion can write.
// - OrdenaGridPorColuna wraps a text whose first "order by" comes before its
//   first "where" (an ordered subquery) once, as SELECT * FROM (...) X, and
//   orders outside it; split at those words it would lose its condition.
#pragma once

#include "core/db/value.h"
#include "core/forms/form.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

namespace kf::db {
class Query;
}

namespace kf::forms {
class DataGrid;
class GridColumn;
class TDBGrid;
} // namespace kf::forms

namespace kf {

// Orders the grid's query by the column (ascending, then descending on the
// next click of the same title) and reopens it. On a failed reopening the old
// SQL is restored, "Erro no filtro!" shown and the operation silently aborted.
void OrdenaGridPorColuna(forms::DataGrid* grid, forms::GridColumn* column);
// The new SQL text for ordering the text S (lines joined by CR LF, one after
// the last) by the field, as OrdenaGridPorColuna writes it.
QString OrdenacaoPorColuna(const QString& S, const QString& fieldName);

// Reopens a query whose SQL carries the user's choice in a read-only unit of
// work, always rolled back: whatever the text asks, nothing it does stays.
void ReabreSomenteLeitura(db::Query& query);

// A column (as SQL text) compared as text: a date through dd/mm/yyyy, any
// other kind that is not text through its plain text form.
QString ColunaComoTexto(const QString& coluna, db::FieldType tipo);

// Letters a to z in capitals (others unchanged), and A to Z in small letters.
QString MaiusculasAZ(const QString& text);
QString MinusculasAZ(const QString& text);

// Closes the list when the modal dialog is left, however it is left.
struct FechaAoSair {
    db::Query* q;
    ~FechaAoSair();
};

// The ground every pick-list shares: the OK/Cancel strip, the query, the
// search panel's frame and the read-only grid with its menu.
class TF_PesquisaLista : public forms::TForm {
    Q_OBJECT
public:
    db::Query* Query = nullptr;

    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    virtual void DBGrid1TitleClick(forms::GridColumn* Column) = 0;

protected:
    TF_PesquisaLista(const QString& name, QWidget* parent);
    // Makes the grid and its menu (Pesquisar1 captioned itemPesquisa, running
    // pesquisar when enabled) below the panel the subclass filled.
    void montaGrade(const QString& itemPesquisa, forms::TNotifyEvent pesquisar, forms::TNotifyEvent duploClique);
    // Runs the search button, then moves to the list.
    void pesquisaEVaiParaLista(QToolButton* busca);
};

class TF_PesquisaGlobal : public TF_PesquisaLista {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    int ResultField = 1; // 1-based position of the answer in the field list
    bool WordSearch = false;
    QVariantList Results;
    QWidget* TableForm = nullptr; // not used by the dialog

    // Shows the dialog modally: on OK, Result is field ResultField of the chosen
    // row and Results every field of it; on cancel, Null and Results kept.
    void Open(QVariant& Result);
    // The index-th (1-based) value of Results.
    QVariant GetResults(int index) const;

    // The search pattern for the text by the selected mode.
    QString Padrao(const QString& text) const;

    QToolButton* B_Pesquisa = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void FormShow(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);
    void DBGrid1TitleClick(forms::GridColumn* Column) override;

private:
    void setSearchParameter();
};

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What sets TF_PesquisaGlobal5 apart from TF_PesquisaGlobal2.
struct PerfilPesquisaSQL {
    QStringList operadores;    // ComboBox2's fixed list, in order
    bool ocultaRowid = false;  // "ROWID" left out of the columns and hidden
    bool localizarNoCampo = false; // Localizar1 is the edit's menu (else the panel's)
};

// The ground both SQL lookups share: the wrapped SQL, the search and the
// title-click ordering.
class TF_PesquisaSQL : public TF_PesquisaLista {
    Q_OBJECT
public:
    // The comparison part of the search condition and the value bound to it.
    struct Comparacao {
        QString texto; // e.g. "LIKE :VALOR_PESQUISA"
        QString valor; // the bound value
    };
    static Comparacao Predicado(const QString& operador, const QString& valor);

    int Tag = 0;

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QToolButton* B_Busca = nullptr; // B_Pesquisa, or B_Localiza in the variant
    QAction* Localizar1 = nullptr;

    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void DBGrid1TitleClick(forms::GridColumn* Column) override;

protected:
    TF_PesquisaSQL(const QString& name, PerfilPesquisaSQL perfil, const QString& botaoBusca,
                   const QString& dicaBusca, const QString& itemPesquisa, QWidget* parent);
    // Writes the wrapped SQL (and the initial ordering), opens it and sets the
    // search panel by the style; then the modal dialog's answer.
    QVariant abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
    // The condition line the panel describes ("WHERE <column> <comparison>")
    // and the value to bind to :VALOR_PESQUISA (read while the list is open,
    // so a column that is not text compares through its text form).
    struct Condicao {
        QString linha;
        QString valor;
    };
    Condicao condicaoPesquisa();
    static QString parametroPesquisa();
    // The marker lines of the wrapped SQL.
    static QString marcadorWhere();
    static QString marcadorOrderBy();
    // Replaces the condition line by the one the panel describes and reopens.
    void pesquisa();
    void reabre();
    void ocultaRowid();
    // After a search: one row is picked (OK pressed); two or more go back to
    // the first row and end with a silent abort, the dialog open on the list.
    void escolheUnicaOuPara();
    // The search button is enabled exactly while the edit holds text.
    void habilitaBusca();
    // TF_PesquisaGlobal5's panel: its operators, the "&Localizar" item in the
    // edit's menu, and the row identifier hidden or not.
    static PerfilPesquisaSQL perfilLocaliza(bool ocultaRowid);
    // Its search button, disabled at start, bound to the click and change handlers.
    void ligaLocaliza(forms::TNotifyEvent clique, forms::TNotifyEvent mudou);

    PerfilPesquisaSQL perfil_;
};

class TF_PesquisaGlobal2 : public TF_PesquisaSQL {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    QToolButton* B_Pesquisa = nullptr;
    void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender);
};

class TF_PesquisaGlobal5 : public TF_PesquisaSQL {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
    QToolButton* B_Localiza = nullptr;
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void FormShow(QObject* Sender);
    void QueryAfterOpen();

protected:
    // Shown where it was placed: this dialog is not centred on the screen.
    void showEvent(QShowEvent* event) override;
};

} // namespace kf
