// The filter and ordering dialog of the list forms: the user builds a
// condition over the list's fields with operator buttons (or types it), picks
// the ordering fields, and on OK the built SQL is checked against the
// database and returned. The dialog never changes the list's query; the list
// form applies the SQL and the parameter table it returns.
//
// Decisions a reader might question:
// - A value typed for a comparison becomes a literal that cannot change the
//   condition around it: text is quoted with its apostrophes doubled, a date
//   becomes TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'), and a number must read as
//   one (1.234,56 or 1234.56; 1.234 without a comma is refused as ambiguous)
//   and is written with a point. Anything else shows "Valor numérico
//   inválido!" and appends nothing.
// - The extra condition the caller gives (CONDICAO_EXTRA) restricts an inner
//   query, and the user's criterion applies outside it: a criterion such as
//   "1=1) OR (1=1" cannot lift the restriction.
// - The check on OK runs read-only, in a transaction of its own or a
//   savepoint of the host's, always rolled back: a criterion that writes, or
//   sets a session setting, leaves nothing behind.
// - A pattern over a column that is not text compares its text form (a date
//   as dd/mm/yyyy), so "Iniciado por" on a number or a date runs.
#pragma once

#include "core/db/value.h"
#include "core/forms/form.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QTabWidget;

namespace kf::db {
class Query;
}

namespace kf::forms {

class TMemo;
struct Operador;

// The platform's comma text of a string list: items joined by commas, an item
// holding a blank, comma or double quote written in double quotes (inner
// quotes doubled); read back, blanks outside quotes also separate items.
QString CommaText(const QStringList& items);
QStringList FromCommaText(const QString& text);

// The ordering part of the order list's comma text: a quoted item that ends in
// " desc" is rewritten so that only its name stays quoted ("NOME" desc).
QString FormataOrdenacao(const QString& commaText);

// One parameter of the list's query, as the dialog keeps it.
struct ParametroFiltro {
    QVariant valor;
    QString nome;
    db::FieldType tipo = db::FieldType::Unknown;
};

// The value typed for a field of the given kind as the literal written into
// the condition; nullopt after the kind's error box (nothing is appended).
std::optional<QString> LiteralDoValor(const QString& valor, db::FieldType tipo);

class TF_FiltroGlobal : public TForm {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    // Set by the caller before Filtro.
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // Set by the dialog.
    db::Query* MTable = nullptr;
    QString StrWhere;
    int ParametersCount = 0;
    std::vector<ParametroFiltro> ParametersValues;
    QString ResultCommand;

    // Runs once the dialog is prepared, before it is shown or, hidden, before
    // its OK step: the road that plays the user's clicks without a window.
    std::function<void(TF_FiltroGlobal&)> AoPreparar;

    // Prepares the dialog from the query; hidden (Oculto), runs the OK step at
    // once and returns ResultCommand; else shows the dialog and returns
    // ResultCommand after OK, the query's unchanged SQL otherwise. A check
    // that fails while hidden shows its message and aborts silently.
    QString Filtro(db::Query*& MainTable, bool Oculto);

    // One comparison with a value asked under the caption titulo; empty when
    // nothing is to be appended.
    QString Expressao(const QString& titulo, const QString& operador);
    // One pattern comparison: 1 starting with, 2 containing, 3 ending with.
    QString ExpressaoLike(int opcao);
    // The typed value as a literal for the selected field's kind.
    std::optional<QString> FormataValor(const QString& valor);

    // Components.
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QListWidget* ListFieldWhere = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "&Limpar"
    QToolButton* SpeedButton2 = nullptr; // "&Restaurar"
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton14 = nullptr;
    QToolButton* SpeedButton15 = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    TMemo* MemoWhere = nullptr;
    QListWidget* ListFieldOrder = nullptr;
    QListWidget* ListFieldOrderSelect = nullptr;
    QToolButton* B_adiciona = nullptr;
    QToolButton* B_Remove = nullptr;
    QCheckBox* ckDesc = nullptr;
    db::Query* Query1 = nullptr;

    // The fourteen operator buttons, in the order of the group box.
    const std::vector<QToolButton*>& Operadores() const { return operadores_; }
    // Runs the operator button of that caption as its click does, its
    // failures reaching the caller; false when no button has that caption.
    bool AcionaOperador(const QString& legenda);

    // Selects the field of that name in ListFieldWhere (none when missing).
    void SelecionaCampo(const QString& nome);
    // The order list's items as comma text, and set from comma text.
    QString OrdemCommaText() const;
    void SetOrdemCommaText(const QString& text);

    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void B_adicionaClick(QObject* Sender);
    void B_RemoveClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key);

private:
    void criaOperadores();
    void aciona(const Operador& op);
    void acrescenta(const QString& texto);
    QString campoSelecionado() const;
    db::FieldType tipoDoCampo(const QString& nome) const;
    void preparaParametros();
    void preparaCampos();
    // The query of the list restricted by the extra condition, if any.
    QString consultaBase() const;
    QString ordenacao() const;
    void confere(const QString& criterio, const QString& ordem);

    std::vector<QToolButton*> operadores_;
};

} // namespace kf::forms
