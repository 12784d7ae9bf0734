// The cost-line tab of the payable-title detail and its line dialog (see the header).
#include "payables/rateio_aba.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/formato_exibicao.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"
#include "core/util/string_utils.h"
#include "payables/gera_custo.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_checagens.h"
#include "payables/rateio_regras.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// Every text of the dialog and the tab is translated under this one context; changing the string
// detaches them from existing translations.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Rateio", texto); }

// The outer joins keep a line that has no cost object or history, while a line whose commitment is
// not in EMPENHO drops out. The CASE keeps the object's description null when there is no object;
// concatenation would otherwise leave a bare "() ". The descriptions are for display and are not
// written back.
const char* const kSqlLinhas =
    "SELECT C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.VALOR,\n"
    "       C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,\n"
    "       CASE WHEN O.CODIGO_OBJETO_CUSTO IS NULL THEN NULL\n"
    "            ELSE '(' || O.CODIGO_OBJETO_CUSTO || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,\n"
    "       '(' || E.CODIGO_EMPENHO || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,\n"
    "       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO\n"
    "  FROM KEPRA_FIN.CUSTO_TITULO_PAGAR C\n"
    " INNER JOIN KEPRA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
    "  LEFT JOIN KEPRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
    "  LEFT JOIN KEPRA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
    " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY C.CODIGO_OBJETO_CUSTO, C.ID_CUSTO_TITULO_PAGAR";

// A title without cost lines yields no row at all because of the GROUP BY, not a row of zeros,
// which is why ADistribuirCentavos and DistribuidoCentavos test for an empty result. T.VALOR is
// the stored value, so an unsaved change of the title's value does not show in A_DISTRIBUIR.
const char* const kSqlTotais =
    "SELECT SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR\n"
    "  FROM KEPRA_FIN.CUSTO_TITULO_PAGAR C\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " GROUP BY T.VALOR";

// Every apportionment table, for the SQL lookup dialog: it answers the id
// (column 1), searches the description first and orders by it. The text
// takes no value at all, so nothing typed or read reaches it.
const char* const kSqlTabelasRateio =
    "SELECT T.ID_TABELA_RATEIO \"Tabela\", T.DESCRICAO \"Descrição\" FROM KEPRA_GER.TABELA_RATEIO T";

QLabel* rotulo(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

// ---------------------------------------------------------------- dialog

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(AbaDistribuicao& aba, QWidget* parent)
    : TF_DetailGrid2(parent), aba_(aba)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
    setWindowTitle(tr("Distribuição Financeira"));
    auto* campos = new QFormLayout(ClientArea());
    // Each editor is bound to the tab's data source on creation, so the tab must have built
    // DS_Custo_Titulo_Pagar before it creates this dialog.
    const auto editor = [this](const char* nome, const char* campo) {
        return AbaDoTitulo::EditorLigado(ClientArea(), nome, aba_.DS_Custo_Titulo_Pagar, campo);
    };
    DBEdit1 = editor("DBEdit1", "VALOR");
    campos->addRow(tr("Valor"), DBEdit1);
    DBEdit3 = editor("DBEdit3", "CODIGO_EMPENHO");
    b_empenho = forms::FlatButton(ClientArea(), QStringLiteral("b_empenho"), QStringLiteral("..."));
    Label3 = new QLabel(tr("Empenho"), ClientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    LDescricaoEmpenho = rotulo(ClientArea(), "DESCRICAO_EMPENHO");
    auto* linhaEmpenho = new QHBoxLayout;
    linhaEmpenho->addWidget(DBEdit3);
    linhaEmpenho->addWidget(b_empenho);
    linhaEmpenho->addWidget(LDescricaoEmpenho, 1);
    campos->addRow(Label3, linhaEmpenho);
    DBEdit2 = editor("DBEdit2", "CODIGO_OBJETO_CUSTO");
    b_objeto = forms::FlatButton(ClientArea(), QStringLiteral("b_objeto"), QStringLiteral("..."));
    LDescricaoObjeto = rotulo(ClientArea(), "DESCRICAO_OBJETO_CUSTO");
    auto* linhaObjeto = new QHBoxLayout;
    linhaObjeto->addWidget(DBEdit2);
    linhaObjeto->addWidget(b_objeto);
    linhaObjeto->addWidget(LDescricaoObjeto, 1);
    campos->addRow(tr("Objeto Custo"), linhaObjeto);
    L_Conta_Contabil = rotulo(ClientArea(), "L_Conta_Contabil");
    campos->addRow(QString(), L_Conta_Contabil);
    DBMemo1 = AbaDoTitulo::MemoLigado(ClientArea(), "DBMemo1", aba_.DS_Custo_Titulo_Pagar, "OBSERVACAO");
    campos->addRow(tr("Observação"), DBMemo1);
    Panelhistorico = new QWidget(ClientArea());
    Panelhistorico->setObjectName(QStringLiteral("Panelhistorico"));
    auto* historico = new QHBoxLayout(Panelhistorico);
    DBEdit4 = editor("DBEdit4", "CODIGO_HISTORICO");
    // The editor was created under the client area; moving it into the panel lets FormShow hide
    // the whole history row through Panelhistorico.
    DBEdit4->setParent(Panelhistorico);
    btn_historico = forms::FlatButton(Panelhistorico, QStringLiteral("btn_historico"), QStringLiteral("..."));
    LDescricaoHistorico = rotulo(Panelhistorico, "DESCRICAO_HISTORICO");
    historico->addWidget(DBEdit4);
    historico->addWidget(btn_historico);
    historico->addWidget(LDescricaoHistorico, 1);
    campos->addRow(tr("Histórico"), Panelhistorico);
    LDistribuido = rotulo(ClientArea(), "LDistribuido");
    LADistribuir = rotulo(ClientArea(), "LADistribuir");
    campos->addRow(tr("Distribuído"), LDistribuido);
    campos->addRow(tr("A Distribuir"), LADistribuir);
    FirstTabField = DBEdit1;

    // The lookups: their buttons, and F3 in their fields (the commitment's
    // whatever its button's state).
    PerguntaPesquisa = &AbaDoTitulo::PerguntaNaPesquisaGlobal;
    // The handlers outlive the loop, so they hold the button's name and pointer by value. The name
    // is what Pesquisar and PesquisaDoBotao use to choose the search.
    for (const auto& [botao, campo] : {std::pair{b_empenho, static_cast<QWidget*>(DBEdit3)},
                                       std::pair{b_objeto, static_cast<QWidget*>(DBEdit2)},
                                       std::pair{btn_historico, static_cast<QWidget*>(DBEdit4)}}) {
        const QString nome = botao->objectName();
        connect(botao, &QToolButton::clicked, this, [this, nome] { guarded([this, nome] { Pesquisar(nome); }); });
        // With the widget context the key works while its own field has the focus, so the three F3
        // shortcuts of this dialog do not compete. The field is the parent and deletes the
        // shortcut with itself.
        auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, Qt::WidgetShortcut);
        connect(f3, &QShortcut::activated, this, [this, nome, botao] {
            // For the object this follows verifica_conta_contabil, which disables b_objeto when
            // the account leaves nothing to choose.
            if (botao->isEnabled() || nome == QLatin1String("b_empenho"))
                guarded([this, nome] { Pesquisar(nome); });
        });
    }

    // Pesquisar calls these same handlers after a lookup, so a chosen code passes the same checks
    // as a typed one.
    DBEdit3->OnExit = [this](QObject*) { SaiEmpenho(); };
    DBEdit2->OnExit = [this](QObject*) { SaiObjeto(); };
    DBEdit4->OnExit = [this](QObject*) { SaiHistorico(); };
}

// Redraws the totals and descriptions without reopening Q_Total_Custo: the amounts are those of
// the last AbreTotais, and a value typed since then is not counted. The exit handlers call it
// after changing a description in the record.
void TF_Titulo_Pagar_Detalhe_Custo::MostraTotais()
{
    LDistribuido->setText(FormataCentavos(aba_.DistribuidoCentavos()));
    LADistribuir->setText(FormataCentavos(aba_.ADistribuirCentavos()));
    db::Query& l = *aba_.Q_Custo_Titulo_Pagar;
    // Gives an empty text when the lines are closed or empty, so no field is read without a
    // record.
    const auto texto = [&l](const char* c) {
        return l.Active() && !l.IsEmpty() ? l.FieldByName(QString::fromLatin1(c)).AsString() : QString();
    };
    LDescricaoEmpenho->setText(texto("DESCRICAO_EMPENHO"));
    LDescricaoObjeto->setText(texto("DESCRICAO_OBJETO_CUSTO"));
    LDescricaoHistorico->setText(texto("DESCRICAO_HISTORICO"));
}

// Prepares the dialog for the current line. The order matters: the chart mode is read first
// because SaiObjeto, the labels and the searches depend on it, and the labels are filled last,
// after the account check may have changed the cost object.
void TF_Titulo_Pagar_Detalhe_Custo::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    // In the goods-return flow each line is added by its own call of b_adicionaClick, so the
    // dialog offers no further new record.
    B_Novo->setEnabled(!aba_.Devolucao());
    // Besides this dialog, the tab's antesDeGravar reads this field when a line is posted.
    plano_contas_unificado = ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    // A line with ORIGEM "A" keeps its commitment and cost object: fields and buttons are locked,
    // while value, note and history stay editable. verifica_conta_contabil respects the same rule
    // when it would unlock the object.
    const bool livre = linhas.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("A");
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(b_empenho),
                       static_cast<QWidget*>(b_objeto)})
        w->setEnabled(livre);
    // The count belongs to one commitment, so the number left by the previously shown line must
    // not survive; verifica_conta_contabil sets it again.
    possui_objeto_custo = 0;
    // A new line has no commitment yet and thus no account to show. For an existing line SaiObjeto
    // checks the object and fills the account label.
    if (linhas.State() == db::DataSetState::Insert)
        L_Conta_Contabil->clear();
    else
        SaiObjeto();
    // SaiObjeto returns before the account check when the object is locked or empty, so the check
    // is made here to give those lines their count and lock state as well.
    if (linhas.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    Label3->setText(plano_contas_unificado == 1 ? tr("Conta Contábil") : tr("Empenho"));
    L_Conta_Contabil->setVisible(plano_contas_unificado != 1);
    db::Query parametro;
    parametro.SetSQLText(QStringLiteral("SELECT VALOR_N FROM KEPRA_FIS.PARAMETRO_CONTABIL "
                                        "WHERE NOME = 'p$_visualiza_historico_titulo_pagar'"));
    parametro.Open();
    // A missing parameter row hides the history just like any value other than 1.
    Panelhistorico->setVisible(!parametro.IsEmpty() && parametro.Fields(0).AsInteger() == 1);
    MostraTotais();
}

// Chooses the SQL for a lookup button from the chart mode and from possui_objeto_custo, and pairs
// it with the result column that holds the code: column 1 for the history, column 2 for the
// others, whose description comes first. The texts use different parameters, which Pesquisar binds
// as far as they exist.
TF_Titulo_Pagar_Detalhe_Custo::PesquisaCusto TF_Titulo_Pagar_Detalhe_Custo::PesquisaDoBotao(const QString& botao) const
{
    const bool unificado = plano_contas_unificado == 1;
    if (botao == QLatin1String("btn_historico"))
        return {QStringLiteral("SELECT H.CODIGO_HISTORICO \"Código\", H.DESCRICAO \"Descrição\" FROM KEPRA_FIS.HISTORICO H\n"
                               " ORDER BY H.DESCRICAO"),
                1};
    // Offers accounts without children that belong to the title's company or to a company listing
    // it as a branch in FILIAL. SaiEmpenho repeats these conditions for a typed code, so a change
    // here must be made there too, or a chosen code would be refused on exit.
    if (botao == QLatin1String("b_empenho") && unificado)
        return {QStringLiteral(
                    "SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\" FROM KEPRA_GER.EMPENHO E\n"
                    " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                    " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
                    " WHERE G.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                    "   AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0\n"
                    "   AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN\n"
                    "        (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"),
                2};
    // Without the unified chart a commitment must be linked, for the title's company, to a cost
    // object of the current user. SaiEmpenho applies the same joins. DISTINCT is needed because
    // one commitment can reach the user through several objects.
    if (botao == QLatin1String("b_empenho"))
        return {QStringLiteral(
                    "SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\" FROM KEPRA_GER.EMPENHO E\n"
                    " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                    " INNER JOIN KEPRA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA\n"
                    " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO O ON O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
                    " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = O.CODIGO_FUNCIONARIO AND F.USERNAME = :USUARIO\n"
                    " WHERE G.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
                2};
    // Any other button name ends up here as a search for cost objects. This common part limits the
    // list to the user's objects; the three endings below add the rest.
    const QString doUsuario = QStringLiteral(
        "SELECT DISTINCT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM KEPRA_GER.OBJETO_CUSTO O\n"
        " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND F.USERNAME = :USUARIO\n");
    // With several objects tied to the account the list is narrowed to them. Otherwise the search
    // below offers all active objects of the user.
    if (unificado && possui_objeto_custo > 1)
        return {doUsuario + QStringLiteral(
                                " INNER JOIN KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL\n"
                                "   AND CC.CONTA = :EMPENHO\n"
                                " WHERE O.ATIVO = 1"),
                2};
    if (unificado)
        return {doUsuario + QStringLiteral(" WHERE O.ATIVO = 1"), 2};
    // Here the link between commitment, object and company in EMPENHO_CONTA decides, so an object
    // linked for another company is not offered.
    return {doUsuario + QStringLiteral(" INNER JOIN KEPRA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                       "   AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA\n"
                                       " WHERE O.ATIVO = 1"),
            2};
}

// Runs a lookup from its button or F3: choose the SQL, bind it, ask, write the code into the
// editor, then let the editor's exit handler validate it and fetch the description.
void TF_Titulo_Pagar_Detalhe_Custo::Pesquisar(const QString& botao)
{
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    const QVariant empenho = linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    // Must come before PesquisaDoBotao, which picks its SQL by possui_objeto_custo; without it the
    // count could belong to an earlier commitment.
    if (botao == QLatin1String("b_objeto") && plano_contas_unificado == 1)
        verifica_conta_contabil(empenho);
    const PesquisaCusto pesquisa = PesquisaDoBotao(botao);
    db::Query consulta;
    consulta.SetSQLText(pesquisa.sql);
    // Skips a parameter that the chosen SQL does not have: the history search has none, and the
    // unified commitment search uses EMPRESA alone.
    const auto liga = [&consulta](const char* nome, const QVariant& valor) {
        if (db::Param* p = consulta.GetParams().FindParam(QString::fromLatin1(nome)))
            p->SetValue(valor);
    };
    liga("EMPRESA", aba_.Titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    liga("USUARIO", UsuarioBanco());
    // A line still without a commitment searches with 0 instead of null.
    liga("EMPENHO", empenho.isNull() ? QVariant(qint64(0)) : empenho);
    const QVariant escolha = PerguntaPesquisa(consulta, pesquisa.resultado);
    // A cancelled or empty choice leaves the line as it was; the record is put into edit further
    // down.
    if (escolha.isNull() || escolha.toString().isEmpty())
        return;
    forms::TDBEdit* campo = botao == QLatin1String("b_empenho") ? DBEdit3 : botao == QLatin1String("b_objeto") ? DBEdit2 : DBEdit4;
    if (!AbaDoTitulo::Editando(linhas))
        linhas.Edit();
    // The order is fixed: the text is set, UpdateRecord passes it to the record, and then the exit
    // handler runs, which reads the editor and the record. A handler that refuses the code ends
    // the lookup here.
    campo->setFocus();
    campo->SetText(escolha.toString());
    campo->UpdateRecord();
    if (campo->OnExit)
        campo->OnExit(campo);
    // The line stores the history's id, not its code, so the id is looked up at once.
    // antesDeGravar sets it again from the checked line when posting.
    if (botao == QLatin1String("btn_historico"))
        linhas.FieldByName(QStringLiteral("ID_HISTORICO"))
            .SetValue(BuscaValor(QStringLiteral("KEPRA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                                 QStringLiteral("CODIGO_HISTORICO"), escolha));
}

// Adjusts the cost object to the commitment's account, with three outcomes. One possible object is
// filled in and locked; an existing account with a cost centre but another number of objects
// leaves the choice open; anything else clears the object and locks it. With possuiCentroCusto 1
// and possuiObjetoCusto 3, for instance, the user chooses.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const QVariant& empenho)
{
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    const ContaDoEmpenho conta =
        LeContaDoEmpenho(empenho, aba_.Titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    // Kept for later steps: the object search and SaiObjeto choose their SQL by it, and
    // antesDeGravar passes it to the line check.
    possui_objeto_custo = conta.possuiObjetoCusto;
    // The branches below may write to the record, and the field assignments need it in edit or
    // insert state.
    if (!AbaDoTitulo::Editando(linhas))
        linhas.Edit();
    // The button is disabled but the editor becomes read-only, which SaiObjeto recognises and then
    // skips validation.
    const auto objetoLivre = [this](bool livre) {
        b_objeto->setEnabled(livre);
        DBEdit2->SetReadOnly(!livre);
    };
    if (conta.possuiCentroCusto == 1 && conta.possuiObjetoCusto == 1) {
        linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(conta.objetoUnico);
        linhas.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).SetValue(conta.descricaoObjetoUnico);
        objetoLivre(false);
    } else if (conta.existe && conta.possuiCentroCusto != 0) {
        // A line with ORIGEM "A" stays as FormShow locked it.
        if (linhas.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("A"))
            objetoLivre(true);
    } else {
        linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
        linhas.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
        objetoLivre(false);
    }
    MostraTotais();
}

// Validates a typed or chosen commitment and fetches its description. An empty field passes here,
// so the user can leave it; B_GravaClick is where a missing commitment is refused.
void TF_Titulo_Pagar_Detalhe_Custo::SaiEmpenho()
{
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    const QString texto = DBEdit3->text().trimmed();
    if (!DBEdit3->isEnabled() || texto.isEmpty())
        return;
    const QVariant empresa = aba_.Titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    // Uses the typed text, not the record's field. It runs before the code itself is validated, so
    // the object's lock already follows the new commitment when a warning appears.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(texto);
    // These are the conditions of the commitment searches in PesquisaDoBotao, limited to one code
    // and reduced to a count. DISTINCT keeps several matching links from mattering; 0 means not
    // allowed.
    db::Query q;
    if (plano_contas_unificado != 0)
        q.SetSQLText(QStringLiteral(
            "SELECT COUNT(DISTINCT E.CODIGO_EMPENHO) FROM KEPRA_GER.EMPENHO E\n"
            " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
            " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
            " WHERE G.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND E.CODIGO_EMPENHO = :empenho\n"
            "   AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0\n"
            "   AND (CC.CODIGO_EMPRESA = :empresa OR CC.CODIGO_EMPRESA IN\n"
            "        (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))"));
    else
        q.SetSQLText(QStringLiteral(
            "SELECT COUNT(DISTINCT E.CODIGO_EMPENHO) FROM KEPRA_GER.EMPENHO E\n"
            " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
            " INNER JOIN KEPRA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :empresa\n"
            " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO O ON O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
            " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = O.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
            " WHERE G.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND E.CODIGO_EMPENHO = :empenho"));
    // Text that is no number converts to 0 and clears the flag. The query still runs, but the flag
    // alone is enough to refuse the code, whatever is found for 0.
    bool numero = false;
    q.ParamByName(QStringLiteral("empenho")).SetAsInteger(texto.toLongLong(&numero));
    q.ParamByName(QStringLiteral("empresa")).SetValue(empresa);
    // The user parameter exists in the commitment-link SQL but not in the chart-of-accounts one,
    // hence the tolerant search by name.
    if (db::Param* u = q.GetParams().FindParam(QStringLiteral("usuario")))
        u->SetAsString(UsuarioBanco());
    q.Open();
    if (!numero || q.Fields(0).AsLargeInt() == 0) {
        MessageDlg(plano_contas_unificado != 0
                       ? tr("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada "
                            "como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!")
                       : tr("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não "
                            "estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"),
                   MsgType::Warning, mbOK);
        // The focus goes back first, so the user lands on the refused code. The code below relies
        // on SilentAbort not returning; the description would otherwise be replaced for a refused
        // code.
        DBEdit3->setFocus();
        SilentAbort();
    }
    if (!AbaDoTitulo::Editando(linhas))
        linhas.Edit();
    // Builds the same "(code) description" form as kSqlLinhas, so the label looks alike before and
    // after a reload: code 120 with description Fretes gives "(120) Fretes".
    linhas.FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_GER.Empenho"),
                             QStringLiteral("'('||Codigo_Empenho||') '||trim(Descricao)"),
                             QStringLiteral("Codigo_Empenho"), texto.toLongLong()));
    MostraTotais();
}

// Validates the cost object against the user and the commitment, then shows the description and
// the matching account. FormShow also calls it for an existing line, so it must cope with a locked
// field as well as with a user's exit.
void TF_Titulo_Pagar_Detalhe_Custo::SaiObjeto()
{
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    const QVariant empresa = aba_.Titulo().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const QVariant empenho = linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    const QString texto = DBEdit2->text().trimmed();
    // Finds the account through PROCURA_CONTA_EMPENHO for commitment, company and object. The
    // first row is shown; without one the label is emptied, so no account of an earlier object
    // remains.
    const auto contaDaLinha = [&](const QVariant& objeto) {
        db::Query c;
        c.SetSQLText(QStringLiteral("SELECT CONTA || ' - ' || DESCRICAO FROM KEPRA_FIS.CONTA_CONTABIL\n"
                                    " WHERE CONTA = KEPRA_FIN.PROCURA_CONTA_EMPENHO(:empenho, :empresa, :objeto)\n"
                                    " ORDER BY CODIGO_CONTA_CONTABIL"));
        c.ParamByName(QStringLiteral("empenho")).SetValue(empenho);
        c.ParamByName(QStringLiteral("empresa")).SetValue(empresa);
        c.ParamByName(QStringLiteral("objeto")).SetValue(objeto);
        c.Open();
        L_Conta_Contabil->setText(c.IsEmpty() ? QString() : c.Fields(0).AsString());
    };
    // A locked object was not entered by the user and is not validated. The account is still
    // shown, using the object in the record instead of the editor's text.
    if (!DBEdit2->isEnabled() || DBEdit2->ReadOnly()) {
        contaDaLinha(linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value());
        return;
    }
    if (texto.isEmpty())
        return;
    // Refreshes possui_objeto_custo for the line's commitment, because the choice between the
    // first two queries below depends on it.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho);
    bool numero = false;
    const qint64 objeto = texto.toLongLong(&numero);
    db::Query q;
    // Three degrees of strictness: the account's own objects when it has several, any active
    // object of the user, or, without the unified chart, an object linked to commitment and
    // company. The user link is required in each, matching the lookup's lists.
    if (plano_contas_unificado == 1 && possui_objeto_custo > 1)
        q.SetSQLText(QStringLiteral(
            "SELECT O.DESCRICAO FROM KEPRA_GER.OBJETO_CUSTO O\n"
            " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
            " INNER JOIN KEPRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            " INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL\n"
            " INNER JOIN KEPRA_GER.EMPENHO E ON E.CODIGO_EMPENHO = CC.CONTA AND E.CODIGO_EMPENHO = :empenho\n"
            " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto AND :empresa IS NOT NULL"));
    else if (plano_contas_unificado == 1)
        q.SetSQLText(QStringLiteral(
            "SELECT O.DESCRICAO FROM KEPRA_GER.OBJETO_CUSTO O\n"
            " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
            " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto AND NVL(:empenho, 0) = NVL(:empenho, 0)\n"
            "   AND :empresa IS NOT NULL"));
    else
        q.SetSQLText(QStringLiteral(
            "SELECT O.DESCRICAO FROM KEPRA_GER.OBJETO_CUSTO O\n"
            " INNER JOIN KEPRA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            " INNER JOIN KEPRA_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND F.USERNAME = :usuario\n"
            " INNER JOIN KEPRA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            "   AND EC.CODIGO_EMPENHO = :empenho AND EC.CODIGO_EMPRESA = :empresa\n"
            " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto"));
    // All four parameters are bound without asking whether they exist, so each of the three texts
    // has to name all four. That is why the second compares NVL(:empenho, 0) with itself, which is
    // true even for null, and tests :empresa where it joins nothing. Removing such a condition
    // would leave a parameter without a place.
    q.ParamByName(QStringLiteral("usuario")).SetAsString(UsuarioBanco());
    q.ParamByName(QStringLiteral("objeto")).SetAsInteger(objeto);
    q.ParamByName(QStringLiteral("empenho")).SetValue(empenho);
    q.ParamByName(QStringLiteral("empresa")).SetValue(empresa);
    q.Open();
    // As with the commitment, text that is not a number is refused even if the query finds a row
    // for 0.
    if (!numero || q.IsEmpty()) {
        MessageDlg(plano_contas_unificado != 0
                       ? tr("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                            "não estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de Conta "
                            "Contábil!")
                       : tr("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                            "não estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!"),
                   MsgType::Warning, mbOK);
        DBEdit2->setFocus();
        SilentAbort();
    }
    if (!AbaDoTitulo::Editando(linhas))
        linhas.Edit();
    linhas.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).SetValue(q.Fields(0).AsString());
    // The account depends on the object as well as on the commitment, so it is looked up again
    // once the object is accepted.
    contaDaLinha(objeto);
    MostraTotais();
}

// Fetches the history's description for the label. Unlike the other two exits it neither refuses a
// code nor starts an edit; the code is checked at posting, where antesDeGravar hands it to
// ChecaLinhaCusto.
void TF_Titulo_Pagar_Detalhe_Custo::SaiHistorico()
{
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    if (!AbaDoTitulo::Editando(linhas))
        return;
    const QString codigo = DBEdit4->text().trimmed();
    // An emptied code also empties the description, so the label does not keep the text of the
    // previous history.
    linhas.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
        .SetValue(codigo.isEmpty() ? QVariant()
                                   : BuscaValor(QStringLiteral("KEPRA_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                                                QStringLiteral("CODIGO_HISTORICO"), codigo));
    MostraTotais();
}

// Saves the line in one of two ways. Normally the base dialog does it; in the goods-return flow
// the line is posted and applied here, without a commit of the transaction.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(QObject* Sender)
{
    // Comes first so that the test below sees what the exit handling has written to the record.
    ExecutaOnExit();
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    if (linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString().trimmed().isEmpty()) {
        MessageDlg(tr("Cadastre um empenho válido!"), MsgType::Information, mbOK);
        // The field can be disabled, as for a line with ORIGEM "A", so the focus is moved after
        // asking whether it can take it.
        if (PodeFocar(DBEdit3))
            DBEdit3->setFocus();
        SilentAbort();
    }
    if (!aba_.Devolucao()) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    // The goods-return flow owns the transaction: post and apply only.
    try {
        // Post runs antesDeGravar and puts the row into the cache, ApplyUpdates sends it to the
        // database, and CommitUpdates then empties the cache. It does not end the transaction. As
        // the row is still pending in AfterPost, the generator waits until the command that opened
        // the dialog runs it.
        linhas.Post();
        linhas.ApplyUpdates();
        linhas.CommitUpdates();
    } catch (...) {
        // If Post succeeded and applying failed, the dataset has already left edit mode. Reopening
        // the edit lets the user correct the line and save again; the error still goes to the
        // caller.
        if (!AbaDoTitulo::Editando(linhas) && !linhas.IsEmpty())
            linhas.Edit();
        throw;
    }
    Close();
}

// Outside the goods-return flow the base dialog handles unsaved changes. In that flow the question
// is asked here, and after a refusal the calling command cancels a line still being edited.
void TF_Titulo_Pagar_Detalhe_Custo::FormClose(QObject* Sender, forms::TCloseAction& Action)
{
    db::Query& linhas = *aba_.Q_Custo_Titulo_Pagar;
    if (!aba_.Devolucao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
    } else if ((AbaDoTitulo::Editando(linhas) || linhas.UpdatesPending()) &&
               MessageDlg(tr("Dados alterados. Deseja gravar o registro?"), MsgType::Confirmation, mbYes | mbNo) ==
                   mrYes) {
        // An open edit has to be posted first, since ApplyUpdates sends cached rows and not the
        // one still being edited.
        linhas.CheckBrowseMode();
        linhas.ApplyUpdates();
        linhas.CommitUpdates();
    }
    // When closing was refused the dialog stays open and the totals are left alone.
    if (Action != forms::caNone)
        aba_.AbreTotais();
}

// ---------------------------------------------------------------- the tab

AbaDistribuicao::AbaDistribuicao(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista)
    : AbaDoTitulo(detalhe, lista, QStringLiteral("AbaDistribuicao"))
{
    // Sets up the lines, their write-back SQL and the totals, then the controls and the dialog.
    // The data source must exist before the dialog, whose editors bind to it, and the labels must
    // exist before the lines open, because scrolling calls AbreTotais. The lines are therefore
    // opened later, by the show step registered at the end.
    Q_Custo_Titulo_Pagar = std::make_unique<db::Query>();
    Q_Custo_Titulo_Pagar->SetSQLText(QString::fromLatin1(kSqlLinhas));
    // Posted rows stay in memory until ApplyUpdates. Hence the UpdatesPending tests in this class:
    // closing or reopening the query would drop such rows.
    Q_Custo_Titulo_Pagar->SetCachedUpdates(true);
    // Writes the line's own columns; the joined descriptions, the history code and ORIGEM are left
    // out. The OLD_ parameter finds the row by the key it had when it was read.
    Upd_Custo_Titulo_Pagar.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,\n"
        "       CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR,\n"
        "       OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO\n"
        " WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR")};
    // A line posted without a value is stored as 0, not null. The key comes from the sequence
    // value that OnNewRecord has put into the record.
    Upd_Custo_Titulo_Pagar.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO,\n"
        "       CODIGO_EMPENHO, VALOR, OBSERVACAO, ID_HISTORICO)\n"
        "VALUES (:ID_CUSTO_TITULO_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO,\n"
        "       NVL(:VALOR, 0), :OBSERVACAO, :ID_HISTORICO)")};
    Upd_Custo_Titulo_Pagar.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR")};
    Q_Custo_Titulo_Pagar->SetUpdateObject(&Upd_Custo_Titulo_Pagar);
    // Gives a new line its key and its title at once, then proposes the amount still open.
    // AbreTotais must run before the amount is read. With a title of 1,000.00 and stored lines of
    // 600.00 the proposal is 400.00; with no stored lines it is the full title value.
    Q_Custo_Titulo_Pagar->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))
            .SetValue(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_CUSTO_TITULO_PAGAR")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(ChaveTitulo());
        AbreTotais();
        const qint64 proposto = ADistribuirCentavos();
        d.FieldByName(QStringLiteral("VALOR")).SetAsString(TextoCentavos(proposto));
    };
    // Running before Post, it can still stop the line or correct its fields.
    Q_Custo_Titulo_Pagar->BeforePost = [this](db::Dataset& d) { antesDeGravar(d); };
    // With cached updates the row is normally still pending at this point. The generator reopens
    // the lines and would lose it, so the commands call the generator again after applying.
    Q_Custo_Titulo_Pagar->AfterPost = [this](db::Dataset& d) {
        if (!d.UpdatesPending())
            GeraCustoTituloPagar();
    };
    Q_Custo_Titulo_Pagar->AfterScroll = [this](db::Dataset&) { AbreTotais(); };
    FormatoAoAbrir(*Q_Custo_Titulo_Pagar, QStringLiteral("##,###,##0.00"), {"VALOR"});
    Q_Total_Custo = std::make_unique<db::Query>();
    Q_Total_Custo->SetSQLText(QString::fromLatin1(kSqlTotais));
    // The totals take the display mask of the title's currency.
    Q_Total_Custo->AfterOpen = [this](db::Dataset& d) {
        // Without a MASCARA field in the title the totals keep their default format.
        if (db::Field* mascara = Titulo().FindField(QStringLiteral("MASCARA")))
            db::AplicaFormato(d, mascara->AsString(), {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"});
    };
    DS_Custo_Titulo_Pagar = new forms::TDataSource(this);
    DS_Custo_Titulo_Pagar->SetDataSet(Q_Custo_Titulo_Pagar.get());
    criaControles();
    F_Custo = forms::CreateForm<TF_Titulo_Pagar_Detalhe_Custo>(*this, &detalhe_);
    // Opening the lines is left to the detail's show, when the title's key is known and the tab's
    // labels exist.
    detalhe_.AdicionaPassoShow({QStringLiteral("linhas de custo"), [this] { AbreLinhas(); }});
    // The title's value exit (the detail's SaiValor) runs the generator first.
    detalhe_.AdicionaPassoPagina(QStringLiteral("TabSheet2"),
                                 {QStringLiteral("GeraCustoTituloPagar"), [this] { GeraCustoTituloPagar(); }});
}

AbaDistribuicao::~AbaDistribuicao() = default;

// Builds the tab's page: the grid, the three totals and the apportionment panel, then connects the
// detail's existing buttons and menu items. The slots run inside guarded, as exceptions must not
// escape into Qt's event loop.
void AbaDistribuicao::criaControles()
{
    QWidget* aba = detalhe_.Aba(QStringLiteral("TabSheet2"));
    auto* coluna = new QVBoxLayout(aba);
    DBGrid2 = new forms::TDBGrid(aba);
    PreparaGrade(DBGrid2, QStringLiteral("DBGrid2"), Q_Custo_Titulo_Pagar.get(),
                 {{"VALOR", "Valor", 90}, {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 250},
                  {"DESCRICAO_EMPENHO", "Empenho", 250}});
    // A double click takes the same path as the button, which is why b_modificaClick itself checks
    // whether that button is enabled.
    QObject::connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { b_modificaClick(); }); });
    coluna->addWidget(DBGrid2, 1);
    auto* totais = new QFormLayout;
    LValorTitulo = rotulo(aba, "LValorTitulo");
    LDistribuido = rotulo(aba, "LDistribuido");
    LADistribuir = rotulo(aba, "LADistribuir");
    totais->addRow(tr("Valor Título"), LValorTitulo);
    totais->addRow(tr("Distribuído"), LDistribuido);
    totais->addRow(tr("A Distribuir"), LADistribuir);
    coluna->addLayout(totais);
    // The apportionment table's panel: the detail's show hides it without
    // the unified chart of accounts.
    auto* Panel12 = new QWidget(aba);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    auto* tabela = new QHBoxLayout(Panel12);
    tabela->setContentsMargins(0, 0, 0, 0);
    Edit2 = new QLineEdit(aba);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpeedButton4 = forms::FlatButton(aba, QStringLiteral("SpeedButton4"), QStringLiteral("..."));
    Label44 = rotulo(aba, "Label44");
    SpeedButton5 = forms::FlatButton(aba, QStringLiteral("SpeedButton5"), tr("Aplicar"));
    tabela->addWidget(Edit2);
    tabela->addWidget(SpeedButton4);
    tabela->addWidget(Label44, 1);
    tabela->addWidget(SpeedButton5);
    coluna->addWidget(Panel12);
    // Qt emits this on Enter and again when the field loses focus, so Edit2Exit can run twice for
    // the same text; it just sets the label again.
    QObject::connect(Edit2, &QLineEdit::editingFinished, this, [this] { guarded([this] { Edit2Exit(); }); });
    QObject::connect(SpeedButton5, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton5Click(); }); });
    QObject::connect(SpeedButton4, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton4Click(); }); });
    // Restricted to this field, so F3 elsewhere in the detail is unaffected.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), Edit2, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(f3, &QShortcut::activated, this, [this] { guarded([this] { SpeedButton4Click(); }); });
    // The detail's own command buttons.
    const struct {
        const char* nome;
        void (AbaDistribuicao::*acao)();
    } comandos[] = {{"b_adiciona", &AbaDistribuicao::b_adicionaClick},
                    {"b_modifica", &AbaDistribuicao::b_modificaClick},
                    {"b_exclui", &AbaDistribuicao::b_excluiClick}};
    // A button the detail does not have is skipped. The member pointer is copied because the table
    // is local to this method, while the connection lives on.
    for (const auto& c : comandos)
        if (auto* b = detalhe_.findChild<QToolButton*>(QString::fromLatin1(c.nome))) {
            const auto acao = c.acao;
            QObject::connect(b, &QToolButton::clicked, this, [this, acao] { guarded([this, acao] { (this->*acao)(); }); });
        }
    // The detail's Adiciona1, Modifica1 and Exclui1 are the grid's pop-up menu.
    const std::pair<QAction*, const char*> itens[] = {
        {detalhe_.Adiciona1, "b_adiciona"}, {detalhe_.Modifica1, "b_modifica"}, {detalhe_.Exclui1, "b_exclui"}};
    // The menu items are tied to the buttons instead of getting handlers of their own, so both
    // lead to the same commands.
    for (const auto& [item, botao] : itens)
        if (auto* b = detalhe_.findChild<QToolButton*>(QString::fromLatin1(botao)))
            LigaAoBotao(item, b);
    detalhe_.SetControlPopupMenu(DBGrid2, detalhe_.PopupMenu2);
}

// Reads the lines again for the current title and refreshes the totals. Rows waiting in the cache
// are lost by the Close, so callers must apply them or check for them first.
void AbaDistribuicao::AbreLinhas()
{
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(ChaveTitulo());
    Q_Custo_Titulo_Pagar->Open();
    AbreTotais();
}

// The query is closed first because it must run again with the current key. The labels are filled
// through the accessor methods, which also cover a title without lines.
void AbaDistribuicao::AbreTotais()
{
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(ChaveTitulo());
    Q_Total_Custo->Open();
    LValorTitulo->setText(FormataCentavos(ValorTituloCentavos()));
    LDistribuido->setText(FormataCentavos(DistribuidoCentavos()));
    LADistribuir->setText(FormataCentavos(ADistribuirCentavos()));
}

// The amount still to distribute, in whole cents so comparisons are exact. No totals row means no
// stored lines, so the whole title value is open: 1,000.00 gives 100000. The result is negative
// when the lines exceed the stored title value.
qint64 AbaDistribuicao::ADistribuirCentavos()
{
    if (!Q_Total_Custo->Active() || Q_Total_Custo->IsEmpty())
        return ValorTituloCentavos();
    return Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsCents();
}

qint64 AbaDistribuicao::DistribuidoCentavos()
{
    if (!Q_Total_Custo->Active() || Q_Total_Custo->IsEmpty())
        return 0;
    return Q_Total_Custo->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).AsCents();
}

// Tells whether the title must be saved before its lines are touched. A new title counts as
// changed, having no stored value to compare with; otherwise key and value in cents suffice for
// the comparison.
bool AbaDistribuicao::valorAlterado()
{
    db::Query& t = Titulo();
    if (t.State() == db::DataSetState::Insert)
        return true;
    TituloCusto titulo;
    titulo.chave = ChaveTitulo();
    titulo.valorCentavos = t.FieldByName(QStringLiteral("VALOR")).AsCents();
    return ValorDifereDoGuardado(titulo);
}

// The flag widens the rule: with it a title open for editing is saved even when its value is
// unchanged.
void AbaDistribuicao::salvaTituloSeAlterado(bool tambemEmEdicao)
{
    db::Query& t = Titulo();
    if (t.State() == db::DataSetState::Insert || valorAlterado() || (tambemEmEdicao && AbaDoTitulo::Editando(t)))
        lista_.Regras->Gravar();
}

// Runs before every post of a line. It collects the line, the title and the dialog's account state
// into a LinhaCusto and lets ChecaLinhaCusto decide. A refusal is shown and the post is abandoned;
// otherwise the results of the check are copied into the record.
void AbaDistribuicao::antesDeGravar(db::Dataset& d)
{
    db::Query& t = Titulo();
    LinhaCusto l;
    l.empenho = d.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    l.objeto = d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value();
    // A blank text and a null both mean no cost object; turning them into null gives the check a
    // single form to test.
    if (l.objeto.toString().trimmed().isEmpty())
        l.objeto = QVariant();
    l.codigoHistorico = d.FieldByName(QStringLiteral("CODIGO_HISTORICO")).Value();
    l.nova = d.State() == db::DataSetState::Insert;
    // Compares as text, so null and an empty text count as equal and a field that was merely
    // cleared from empty does not look changed.
    const auto mudou = [&d](const char* c) {
        const db::Field& f = d.FieldByName(QString::fromLatin1(c));
        return f.Value().toString() != f.OldValue().toString();
    };
    // Stays false for a new line, which has no earlier commitment or object to differ from.
    l.empenhoOuObjetoMudou = !l.nova && (mudou("CODIGO_EMPENHO") || mudou("CODIGO_OBJETO_CUSTO"));
    l.chaveTitulo = ChaveTitulo();
    l.empresa = t.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    // This and possuiObjetoCusto come from the dialog, so they are valid for the line last shown
    // there. A post that bypasses the dialog would be checked with the state of an earlier line.
    l.unificado = F_Custo->plano_contas_unificado == 1;
    l.metodoC = ConfigKepra(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed() == QLatin1String("METODO_C");
    l.possuiObjetoCusto = F_Custo->possui_objeto_custo;
    if (const auto recusa = ChecaLinhaCusto(l)) {
        MessageDlg(recusa->texto, recusa->tipo, mbOK);
        SilentAbort();
    }
    // The check sets limpaObjeto and idHistorico, which nothing above fills in, so both may be
    // read after it has accepted the line. Code and description are cleared together to keep the
    // label in step.
    if (l.limpaObjeto) {
        d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
        d.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
    }
    d.FieldByName(QStringLiteral("ID_HISTORICO")).SetValue(l.idHistorico);
}

// The title is stored before the line is created, because the line carries its key and the totals
// compare with its stored value. Only then does the dialog open.
void AbaDistribuicao::b_adicionaClick()
{
    db::Query& t = Titulo();
    // The permission is asked before anything is saved, so a refusal leaves title and lines
    // untouched.
    PermissaoDistribuicao(OperacaoDistribuicao::Adicionar, t.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(),
                          t.FieldByName(QStringLiteral("ORIGEM")).AsString());
    if (AbaDoTitulo::Editando(t) || valorAlterado()) {
        lista_.Regras->Gravar();
        // The save can leave the title in browse mode; it goes back to edit so the user can
        // continue with it.
        if (!AbaDoTitulo::Editando(t))
            t.Edit();
        db::Query* linhas = Q_Custo_Titulo_Pagar.get();
        if (!Devolucao()) {
            F_Custo->NovoRegistro(linhas);
        } else {
            // The goods-return flow owns the transaction, so the dialog is opened by hand instead
            // of through NovoRegistro. A line still being edited after the dialog closes was not
            // saved and is cancelled.
            linhas->Append();
            F_Custo->MainTable = linhas;
            F_Custo->exec();
            if (AbaDoTitulo::Editando(*linhas))
                linhas->Cancel();
        }
        // With nothing pending the generator can reopen the lines without losing one.
        if (!linhas->UpdatesPending())
            GeraCustoTituloPagar();
        AbreTotais();
    }
    if (!AbaDoTitulo::Editando(t))
        t.Edit();
    detalhe_.desabilita_origem_avulso();
}

// Called by the button, the menu and a double click on the grid. It saves a new or changed title
// first, opens the dialog on the current line and then lets the generator run.
void AbaDistribuicao::b_modificaClick()
{
    db::Query& t = Titulo();
    PermissaoDistribuicao(OperacaoDistribuicao::Alterar, t.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(),
                          t.FieldByName(QStringLiteral("ORIGEM")).AsString());
    auto* botao = detalhe_.findChild<QToolButton*>(QStringLiteral("b_modifica"));
    db::Query* linhas = Q_Custo_Titulo_Pagar.get();
    // The double click arrives even while the button is disabled, so the button's state is
    // honoured here.
    if ((botao && !botao->isEnabled()) || linhas->IsEmpty())
        return;
    if (t.State() == db::DataSetState::Insert || valorAlterado()) {
        lista_.Regras->Gravar();
        if (!AbaDoTitulo::Editando(t))
            t.Edit();
    }
    if (!Devolucao()) {
        F_Custo->AlteraRegistro(linhas);
    } else {
        // Same manual route as for a new line: the dialog saves without committing, and an edit
        // left open is cancelled.
        linhas->Edit();
        F_Custo->MainTable = linhas;
        F_Custo->exec();
        if (AbaDoTitulo::Editando(*linhas))
            linhas->Cancel();
    }
    if (!linhas->UpdatesPending())
        GeraCustoTituloPagar();
    AbreTotais();
}

// Deletes the current line and then warns if the title is no longer fully distributed. Permission
// and the entry-invoice lock are both tested before the deletion.
void AbaDistribuicao::b_excluiClick()
{
    db::Query& t = Titulo();
    PermissaoDistribuicao(OperacaoDistribuicao::Excluir, t.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(),
                          t.FieldByName(QStringLiteral("ORIGEM")).AsString());
    db::Query* linhas = Q_Custo_Titulo_Pagar.get();
    if (linhas->IsEmpty())
        return;
    if (const auto recusa = TravaNotaEntrada(ChaveTitulo(), false, false, true)) {
        MessageDlg(recusa->texto, recusa->tipo, mbOK);
        SilentAbort();
    }
    if (!Devolucao()) {
        F_Custo->ExcluiRegistro(linhas);
    } else {
        // In the goods-return flow the deletion is applied here, leaving the transaction to that
        // flow.
        ExcluiAplicando(*linhas);
    }
    // The totals must be read again first, as the amount below is taken from them.
    AbreTotais();
    const bool semLinhas = linhas->IsEmpty();
    // With no line left the whole title value is missing. Otherwise it is the remainder: deleting
    // 400.00 from a title of 1,000.00 leaves 600.00 distributed and 40000 cents open. The warning
    // also appears for a zero value when no line remains, but not when the lines exceed the title.
    const qint64 falta = semLinhas ? t.FieldByName(QStringLiteral("VALOR")).AsCents()
                                   : (Q_Total_Custo->IsEmpty() ? 0 : ADistribuirCentavos());
    if (falta > 0 || semLinhas) {
        // The totals field is read when lines remain and the remainder is above zero, which
        // implies that the totals have a row.
        const QString valor = semLinhas ? t.FieldByName(QStringLiteral("VALOR")).AsString()
                                        : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsString();
        MessageDlg(tr("Atenção! Faltam %1 a serem distribuídos na apuração dos custos!!!").arg(valor), MsgType::Warning,
                   mbOK);
    }
}

// Shows the description of the typed apportionment table. Text that is no number clears the label
// without a query; nothing is applied until SpeedButton5Click.
void AbaDistribuicao::Edit2Exit()
{
    const QString id = Edit2->text().trimmed();
    bool numero = false;
    const qint64 tabela = id.toLongLong(&numero);
    Label44->setText(!numero ? QString()
                             : BuscaValor(QStringLiteral("KEPRA_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_TABELA_RATEIO"), tabela)
                                   .toString());
}

void AbaDistribuicao::SpeedButton4Click()
{
    // The shared search dialog is created elsewhere, so its absence is reported as an error
    // instead of being dereferenced.
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    const QVariant escolha = F_PesquisaGlobal5->Open(QString::fromUtf8(kSqlTabelasRateio), 1, 2, 1, pgWordSearch,
                                                     QStringLiteral("Descrição"));
    if (escolha.isNull() || escolha.toString().isEmpty())
        return;
    Edit2->setText(escolha.toString());
    // Setting the text from code does not emit editingFinished, so the description has to be
    // fetched explicitly.
    Edit2Exit();
}

// Stores the title if needed, applies the chosen table to it and reloads the lines when that
// succeeded.
void AbaDistribuicao::SpeedButton5Click()
{
    db::Query& t = Titulo();
    // Saves a new title, a changed value, or any open edit of a title not yet settled. A settled
    // title in edit with its value unchanged is not saved.
    const bool salvar = t.State() == db::DataSetState::Insert || valorAlterado() ||
                        (t.State() == db::DataSetState::Edit && t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull());
    if (salvar) {
        // The goods-return flow saves through the rules alone, as it owns the transaction;
        // otherwise the detail's own save runs.
        if (Devolucao())
            lista_.Regras->Gravar();
        else
            detalhe_.Grava();
        if (!AbaDoTitulo::Editando(t))
            t.Edit();
    }
    if (AplicaTabelaRateio(ChaveTitulo(), Edit2->text(), t.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(),
                           t.FieldByName(QStringLiteral("ORIGEM")).AsString()))
        AbreLinhas();
}

// Regenerates the cost lines from the invoice when CustoDaNotaDevido says they are due. It saves a
// title being edited, generates and commits in one unit of work, then reloads the lines. The
// reload empties the line cache, so the commands call it with no line pending.
void AbaDistribuicao::GeraCustoTituloPagar()
{
    QWidget* valor = detalhe_.findChild<QWidget*>(QStringLiteral("DBEdit7"));
    // Taking the focus from the value editor makes its focus-out handling run before the title is
    // read below.
    if (valor && QApplication::focusWidget() == valor)
        if (auto* multa = detalhe_.findChild<QWidget*>(QStringLiteral("dbMultaPerc")))
            multa->setFocus();
    db::Query& t = Titulo();
    // A new title is allowed although the dataset may still count as empty; without any record
    // there is nothing to read.
    if (!t.Active() || (t.IsEmpty() && t.State() != db::DataSetState::Insert))
        return;
    const TituloCusto titulo = TituloCustoDoRegistro(t);
    if (!CustoDaNotaDevido(titulo))
        return;
    // The posts of the title's own save below ask for no generation.
    const bool anterior = gerando_;
    gerando_ = true;
    // Restores the previous value, not false, so a nested run does not clear the flag of the outer
    // one. The guard acts on an exception too; a flag left set would block GeraCustoAposPostar
    // from then on.
    auto fim = qScopeGuard([this, anterior] { gerando_ = anterior; });
    // The value update, the title's save and the generated lines belong together; commit is
    // reached once all of them have succeeded.
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_gera_custo_titulo"));
    if (AbaDoTitulo::Editando(t)) {
        db::Query valorTitulo;
        valorTitulo.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.TITULO_PAGAR SET VALOR = :valor WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
        // The value goes straight to the title's row first, inside the same unit, and Gravar then
        // stores the rest of the record.
        valorTitulo.ParamByName(QStringLiteral("valor")).SetAsString(TextoCentavos(ValorTituloCentavos()));
        valorTitulo.ParamByName(QStringLiteral("chave")).SetAsInteger(ChaveTitulo());
        valorTitulo.ExecSQL();
        lista_.Regras->Gravar();
    }
    GeraCustoDaNota(titulo);
    unidade.commit();
    // Reloaded after the commit, so the grid and totals show the generated lines.
    AbreLinhas();
}

// The counterpart for a title that has just been posted: it opens no unit of work and does not
// save again, but registers the generation with the rules. The flag gerando_ stops it while
// GeraCustoTituloPagar is saving the title itself, which would otherwise generate twice.
void AbaDistribuicao::GeraCustoAposPostar()
{
    db::Query& t = Titulo();
    if (gerando_ || !t.Active() || t.IsEmpty() || lista_.Regras->DesvinculaNotasAoGravar())
        return;
    // A line waiting in the cache would be lost by the lines' reopening; the
    // commands run the generator again once it is stored.
    if (Q_Custo_Titulo_Pagar->Active() && Q_Custo_Titulo_Pagar->UpdatesPending())
        return;
    const TituloCusto titulo = TituloCustoDoRegistro(t);
    if (!CustoDaNotaDevido(titulo))
        return;
    // The title's data is captured by value, because the callback can run after this method has
    // returned and the record has moved on.
    lista_.Regras->AposAplicar([this, titulo] {
        GeraCustoDaNota(titulo);
        AbreLinhas();
    });
}

// Stops the caller when DivergenciaRateio reports that the lines do not match the title. Before
// the message appears the title is put back into edit, so the user can correct it straight away.
void AbaDistribuicao::Verifica_Rateio()
{
    db::Query& t = Titulo();
    if (!t.Active() || (t.IsEmpty() && t.State() != db::DataSetState::Insert))
        return;
    const auto erro = DivergenciaRateio({ChaveTitulo(), ValorTituloCentavos(),
                                         t.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Value(),
                                         detalhe_.AtivaOuDesativa});
    if (!erro)
        return;
    // The instalment form is optional; if it exists, its number is reset to 0 because the
    // operation is being abandoned.
    if (detalhe_.F_GerarParcelas)
        detalhe_.F_GerarParcelas->v_new_sequencial = 0;
    if (!AbaDoTitulo::Editando(t))
        t.Edit();
    MessageDlg(*erro, MsgType::Error, mbOK);
    SilentAbort();
}

AbaDistribuicao* AbaDistribuicaoDe(TF_Titulo_Pagar_Detalhe& detalhe)
{
    // Relies on the object name the tab passes to its base constructor, so both strings must stay
    // equal. The result is null when the detail has no such direct child, and callers have to
    // allow for that.
    return detalhe.findChild<AbaDistribuicao*>(QStringLiteral("AbaDistribuicao"), Qt::FindDirectChildrenOnly);
}

} // namespace kf::payables
