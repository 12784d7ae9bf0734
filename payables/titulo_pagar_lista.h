// The payable-title list ("Título a Pagar"): the titles of the companies the
// user may see, searched by one field and by situation, in a read-only grid.
// It owns the title query Q_TituloPagar, whose before-open handler builds the
// search from the window's state, and the record rules of that query. The
// goods-return wizard creates the window without showing it, opens
// Q_TituloPagar (CHAVE 0) and inserts a title through it; the handler and the
// rules run for it as well (v_origem stays "O" until the window is shown).
//
// Decisions a reader might question:
// - Every search starts from the designed SQL; a field's "==" is replaced
//   once per designed text, so a company change (which keeps the last SQL)
//   keeps the last search's operator instead of rewriting it again.
// - A search content that does not convert is refused before the list is
//   touched (see pesquisa_titulos_pagar.h): the list stays as it was.
// - The operator comes only from the fixed list; anything else is refused.
#pragma once

#include "core/db/query.h"
#include "core/forms/entry_grid.h"
#include "core/forms/linha_pesquisa_titulos.h"
#include "payables/pesquisa_titulos_pagar.h"

#include <QDate>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

#include <memory>

class QComboBox;

namespace kf::forms {
class TCheckBox;
} // namespace kf::forms

namespace kf::payables {

class RegrasTituloPagar;
class TF_Titulo_Pagar_Detalhe;

// The designed SQL of Q_TituloPagar.
QString sqlTituloPagar();

// The font colour of a grid cell: white when selected while the grid has
// the focus, else red for an unsettled title past due, blue for an unsettled
// one, invalid (the grid's own) for a settled one.
QColor corDaCelula(bool selecionada, bool gradeComFoco, bool liquidado, const QDate& vencimento, const QDate& hoje);

// The "PagFor" cell's icon: Image2 while the title awaits the bank's return
// (RETORNO not 0), else Image1.
QString iconePagFor(const QVariant& retorno);

// Paints DBGrid1 by those two rules; the "PagFor" column shows the icon,
// its text centred.
class PinturaDaGrade : public QStyledItemDelegate {
public:
    PinturaDaGrade(db::Dataset* dados, QObject* parent);
    // The option a cell is drawn with, from the grid's selection and focus
    // as they stand.
    QStyleOptionViewItem OpcaoDaCelula(const QModelIndex& index) const;
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    db::Dataset* dados_;
};

class TF_Titulo_Pagar : public forms::TF_EntryGrid2, public forms::LinhaPesquisaTitulos {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar() override;

    db::Query* Q_TituloPagar = nullptr;
    db::Query* Q_Empresa = nullptr;
    QComboBox* Combo_Empresa = nullptr;
    // The search row (ComboBox1 .. CheckBox3, B_Pesquisa) comes from
    // forms::LinhaPesquisaTitulos.
    forms::TCheckBox* CheckBox4 = nullptr; // "PagFor"
    QToolButton* B_Recibo = nullptr;
    PinturaDaGrade* Pintura = nullptr;
    // The two 16-pixel icons of the "PagFor" column.
    QIcon Image1, Image2;

    std::unique_ptr<RegrasTituloPagar> Regras;
    // The detail window, created with the list and living as long as it.
    TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

    QString sql_titulo_pagar;
    QString v_origem = QStringLiteral("O");
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0, v_ClienteDevolucao = 0;
    qint64 v_ValorDevolucao = 0; // the return's value in cents: money stays exact

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void FormKeyDown(int key);

    // The buttons open the detail window modally: a new title, the current
    // one in edit, or (PodeAlterar false) the current one consulted.
    void B_NovoClick(QObject* Sender) override;
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    // "Listagem de Títulos a Pagar" of the titles shown.
    void B_PrintClick(QObject* Sender) override;

    void B_PesquisaClick(QObject* Sender);
    void Combo_EmpresaCloseUp(QObject* Sender);
    void ComboBox1Change(QObject* Sender);
    void CheckBox4Click(QObject* Sender);
    void CheckBox2Click(QObject* Sender);
    // A mouse button released on the grid: the "PagFor" column back to its width.
    void DBGrid1MouseUp();

    // The current row may be edited: no approval and no "visto", or the
    // company's ALTERA_TITULO_PAGAR is not 0.
    bool PodeAlterar();
    // The dataset's part of the buttons, for callers without the window
    // (the goods-return wizard): a new record with its defaults; the current
    // one in edit with its audit text, false (nothing started) when it may
    // only be consulted.
    void NovoTitulo();
    bool AlteraTitulo();
    // The descriptions the edit and delete buttons keep in Log_Kepra.
    QString DescricaoAlteracao();
    QString DescricaoExclusao();

private:
    void criaControles();
    void antesDeAbrir(db::Dataset& ds);
    void aplicaUsuario();
    void aplicaSituacaoOuChave();
    void aplicaTextoPesquisa();
    void aplicaOperador(const QString& bloco, const QString& operador);
    void defineParametros();
    // The company, user and situation boxes into the query's parameters.
    void parametrosDaJanela();
    bool SomenteTitulosDoUsuario() const;

    QHash<QString, QString> operadoresAplicados_;
};

} // namespace kf::payables
