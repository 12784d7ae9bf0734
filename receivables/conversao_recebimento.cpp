// The receipt by conversion (conversao_recebimento.h).
#include "receivables/conversao_recebimento.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/global_dialogs.h"
#include "core/routines/database_routines.h"
#include "receivables/cheque_pre_recebimento.h"
#include "receivables/cheque_pre_unidade.h"
#include "receivables/nota_promissoria_relatorio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kf::receivables {

// Each pointer is set by its window's constructor and cleared by its destructor, and is null while
// no such window exists. With two instances alive it names the one created last.
TF_Recebimento_Titulo_Conversao* F_Recebimento_Titulo_Conversao = nullptr;
TF_Recebimento_Titulo_Conversao_Detalhe* F_Recebimento_Titulo_Conversao_Detalhe = nullptr;

namespace {

using unidade::campo;
using unidade::consulta;
using unidade::dispoeLinhas;
using unidade::passo;
using forms::Rotulo;

// The new titles: the table's columns written and the names shown beside them.
const char* const kSqlDestinos =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPENHO, T.CODIGO_CLIENTE, T.DATA_EMISSAO,\n"
    " T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.VALOR, T.NUMERO_TITULO, T.MULTA, T.MORA_DIARIA, T.DESCONTO,\n"
    " T.DATA_DESCONTO, T.SEQUENCIAL_ESPECIE_TITULO, T.ORIGEM, T.CODIGO_REPRESENTANTE, T.CODIGO_EMPRESA,\n"
    " T.NUMERO_TITULO_BANCO, T.ABATIMENTO, T.DESPESAS, T.CODIGO_INDICE, T.CODIGO_BANCO, T.OBSERVACAO,\n"
    " T.CODIGO_EMPRESA_LOCAL, T.ID_ESPECIE_COBRANCA,\n"
    " E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE_TITULO, I.DESCRICAO DESCRICAO_INDICE,\n"
    " EM.DESCRICAO DESCRICAO_EMPENHO, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,\n"
    " C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
    " SUBSTR(KEPRA_FIN.DESCRICAO_REPRESENTANTE(NVL(T.CODIGO_REPRESENTANTE, 0)), 1, 40) RAZAO_SOCIAL_REPRESENTANTE\n"
    "FROM KEPRA_FIN.TITULO_RECEBER T\n"
    "LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    "LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
    "LEFT JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO\n"
    "LEFT JOIN KEPRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
    "LEFT JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    "LEFT JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    "WHERE T.SEQUENCIAL_TITULO_RECEBER = -1 /*PRG# 8003*/";

// The SET list of the update. The key is absent because the WHERE clause matches it by its old
// value. A column added here also belongs in the insert statement and in the select that feeds the
// parameters.
const char* const kColunasDestino =
    " CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA_EMISSAO = :DATA_EMISSAO,\n"
    " DATA_VENCIMENTO_ORIGINAL = :DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO = :DATA_VENCIMENTO, VALOR = :VALOR,\n"
    " NUMERO_TITULO = :NUMERO_TITULO, MULTA = :MULTA, MORA_DIARIA = :MORA_DIARIA, DESCONTO = :DESCONTO,\n"
    " DATA_DESCONTO = :DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, ORIGEM = :ORIGEM,\n"
    " CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
    " NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO, ABATIMENTO = :ABATIMENTO, DESPESAS = :DESPESAS,\n"
    " CODIGO_INDICE = :CODIGO_INDICE, CODIGO_BANCO = :CODIGO_BANCO, OBSERVACAO = :OBSERVACAO,\n"
    " CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA\n";

// The companies the user may use (the local company's and the company's lookups).
const char* const kSqlEmpresas =
    "SELECT RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\" FROM KEPRA_FIS.EMPRESA\n"
    "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch AND KEPRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
    "ORDER BY RAZAO_SOCIAL /*PRG# 8004*/";

// The new titles' display formats.
void formatosDosTitulos(db::Dataset& t)
{
    db::AplicaFormato(t, QStringLiteral(",0.00"), {"VALOR", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA"});
    db::AplicaFormato(t, QStringLiteral(",0.0000"), {"MORA_DIARIA"});
}

} // namespace

// ---------------------------------------------------------------------------
// The title dialog.

// One lookup of the dialog: its field, button, rows, answer and exit.
struct TF_Recebimento_Titulo_Conversao_Detalhe::Pesquisa {
    // Pointers to members rather than to widgets, so one static table can describe the lookups of
    // every instance of the dialog.
    forms::TDBEdit* TF_Recebimento_Titulo_Conversao_Detalhe::*campo;
    QToolButton* TF_Recebimento_Titulo_Conversao_Detalhe::*botao;
    // Null for the commitment lookup alone, whose text needs parameters that `pesquisa` fills in.
    const char* sql;
    // The column of the query, counted from 1, whose value goes into the field: 2 where the code
    // follows the description, 1 for ID_ESPECIE_COBRANCA, which comes first.
    int resultado;
    // True exactly for the queries that contain :WordSearch. Keep the two in step when a query
    // gains or loses its filter.
    bool palavra;
    // Whether the field takes the focus before the search opens. Only the CODIGO_REPRESENTANTE
    // lookup leaves the focus where it was.
    bool focaAntes;
    // The field's exit handler, called again after a choice so that the name beside the code
    // follows the new value.
    void (TF_Recebimento_Titulo_Conversao_Detalhe::*saida)();
};

// Binds its fields to the data source of the window `j`, so that window must have created its
// datasets before it builds this dialog.
TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(TF_Recebimento_Titulo_Conversao& j,
                                                                                 QWidget* parent)
    : TF_DetailGrid2(parent), janela_(j)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Conversao_Detalhe"));
    setWindowTitle(tr("Detalhes Recebimento"));
    forms::TDataSource* ds = j.DS_Titulo_Destino;
    QWidget* area = ClientArea();
    auto* grade = new QGridLayout(area);
    using forms::TDBEdit;
    const auto botao = [&](const char* nome) { return forms::FlatButton(area, QLatin1String(nome), QStringLiteral("...")); };
    DBEdit1 = campo<TDBEdit>(area, "DBEdit1", ds, "SEQUENCIAL_TITULO_RECEBER");
    DBEdit2 = campo<TDBEdit>(area, "DBEdit2", ds, "NUMERO_TITULO");
    DBEdit4 = campo<TDBEdit>(area, "DBEdit4", ds, "CODIGO_CLIENTE");
    lbCliente = Rotulo(area, QString(), "lbCliente");
    DBEdit11 = campo<TDBEdit>(area, "DBEdit11", ds, "CODIGO_EMPRESA_LOCAL");
    b_Local = botao("b_Local");
    DBEdit_Local = campo<TDBEdit>(area, "DBEdit_Local", ds, "RAZAO_SOCIAL_EMPRESA_ORIGEM");
    DBEdit30 = campo<TDBEdit>(area, "DBEdit30", ds, "CODIGO_EMPRESA");
    b_empresa = botao("b_empresa");
    lbEmpresa = Rotulo(area, QString(), "lbEmpresa");
    DBEdit12 = campo<TDBEdit>(area, "DBEdit12", ds, "CODIGO_ESPECIE");
    B_Especie = botao("B_Especie");
    DBEdit_Especie = campo<TDBEdit>(area, "DBEdit_Especie", ds, "DESCRICAO_ESPECIE_TITULO");
    DBEdit16 = campo<TDBEdit>(area, "DBEdit16", ds, "CODIGO_REPRESENTANTE");
    b_representante = botao("b_representante");
    DBEdit_Representante = campo<TDBEdit>(area, "DBEdit_Representante", ds, "RAZAO_SOCIAL_REPRESENTANTE");
    DBEdit8 = campo<TDBEdit>(area, "DBEdit8", ds, "ID_ESPECIE_COBRANCA");
    b_Especie_Cobranca = botao("b_Especie_Cobranca");
    DBEdit_EspecieCobranca = campo<TDBEdit>(area, "DBEdit_EspecieCobranca", ds, "DESCRICAO_ESPECIE_COBRANCA");
    DBEdit27 = campo<TDBEdit>(area, "DBEdit27", ds, "CODIGO_BANCO");
    b_banco = botao("b_banco");
    lbBanco = Rotulo(area, QString(), "lbBanco");
    Label_Empenho = Rotulo(area, tr("Empenho"), "Label_Empenho");
    DBEdit3 = campo<TDBEdit>(area, "DBEdit3", ds, "CODIGO_EMPENHO");
    b_empenho = botao("b_empenho");
    DBEdit_Empenho = campo<TDBEdit>(area, "DBEdit_Empenho", ds, "DESCRICAO_EMPENHO");
    DBDateEdit1 = campo<forms::TDBDateEdit>(area, "DBDateEdit1", ds, "DATA_EMISSAO");
    AdrockDBDateTimeEdit2 = campo<forms::TDBDateEdit>(area, "AdrockDBDateTimeEdit2", ds, "DATA_VENCIMENTO_ORIGINAL");
    DBDateEdit3 = campo<forms::TDBDateEdit>(area, "DBDateEdit3", ds, "DATA_VENCIMENTO");
    DBEdit5 = campo<TDBEdit>(area, "DBEdit5", ds, "VALOR");
    DBEdit6 = campo<TDBEdit>(area, "DBEdit6", ds, "MULTA");
    DBEdit9 = campo<TDBEdit>(area, "DBEdit9", ds, "MORA_DIARIA");
    DBEdit7 = campo<TDBEdit>(area, "DBEdit7", ds, "DESCONTO");
    DBDateEdit4 = campo<forms::TDBDateEdit>(area, "DBDateEdit4", ds, "DATA_DESCONTO");
    DBEdit13 = campo<TDBEdit>(area, "DBEdit13", ds, "CODIGO_INDICE");
    b_indice = botao("b_indice");
    DBEdit_Indice = campo<TDBEdit>(area, "DBEdit_Indice", ds, "DESCRICAO_INDICE");
    DBEdit14 = campo<TDBEdit>(area, "DBEdit14", ds, "DESPESAS");
    DBEdit15 = campo<TDBEdit>(area, "DBEdit15", ds, "NUMERO_TITULO_BANCO");
    DBMemo1 = campo<forms::TDBMemo>(area, "DBMemo1", ds, "OBSERVACAO");
    // The key is drawn from a sequence, the client comes from the origin, and the remaining fields
    // show names that the exit handlers look up. None of them is meant for typing.
    for (TDBEdit* e : {DBEdit1, DBEdit4, DBEdit_Local, DBEdit_Especie, DBEdit_Representante, DBEdit_EspecieCobranca,
                       DBEdit_Empenho, DBEdit_Indice})
        e->SetReadOnly(true);

    // The row with the empty caption is the one for CODIGO_EMPENHO. Its label is Label_Empenho,
    // passed separately because FormShow changes its text.
    dispoeLinhas(grade, area, {
        {tr("Chave"), DBEdit1, nullptr, nullptr},
        {tr("Número"), DBEdit2, nullptr, nullptr},
        {tr("Cliente"), DBEdit4, nullptr, lbCliente},
        {tr("Local"), DBEdit11, b_Local, DBEdit_Local},
        {tr("Empresa"), DBEdit30, b_empresa, lbEmpresa},
        {tr("Espécie"), DBEdit12, B_Especie, DBEdit_Especie},
        {tr("Agente"), DBEdit16, b_representante, DBEdit_Representante},
        {tr("Espécie Cobrança"), DBEdit8, b_Especie_Cobranca, DBEdit_EspecieCobranca},
        {tr("Banco"), DBEdit27, b_banco, lbBanco},
        {QString(), DBEdit3, b_empenho, DBEdit_Empenho},
        {tr("Emissão"), DBDateEdit1, nullptr, nullptr},
        {tr("Vencimento Original"), AdrockDBDateTimeEdit2, nullptr, nullptr},
        {tr("Vencimento"), DBDateEdit3, nullptr, nullptr},
        {tr("Valor"), DBEdit5, nullptr, nullptr},
        {tr("Multa"), DBEdit6, nullptr, nullptr},
        {tr("Mora Diária"), DBEdit9, nullptr, nullptr},
        {tr("Desconto"), DBEdit7, nullptr, nullptr},
        {tr("%  até"), DBDateEdit4, nullptr, nullptr},
        {tr("Moeda"), DBEdit13, b_indice, DBEdit_Indice},
        {tr("Despesas"), DBEdit14, nullptr, nullptr},
        {tr("Nº Título Banco"), DBEdit15, nullptr, nullptr},
        {tr("Observação"), DBMemo1, nullptr, nullptr},
    }, Label_Empenho);

    using D = TF_Recebimento_Titulo_Conversao_Detalhe;
    // The table is static because the click handlers below keep a reference to their entry: a
    // local array would be gone by the time a button is pressed.
    static const Pesquisa pesquisas[] = {
        {&D::DBEdit11, &D::b_Local, kSqlEmpresas, 2, true, true, &D::DBEdit11Exit},
        {&D::DBEdit30, &D::b_empresa, kSqlEmpresas, 2, true, true, &D::DBEdit30Exit},
        {&D::DBEdit12, &D::B_Especie,
         "SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM KEPRA_FIN.ESPECIE_TITULO\n"
         "ORDER BY DESCRICAO /*PRG# 8004*/",
         2, false, true, &D::DBEdit12Exit},
        {&D::DBEdit16, &D::b_representante,
         "SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_REPRESENTANTE \"Código\" FROM KEPRA_FIN.REPRESENTANTE\n"
         "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch ORDER BY RAZAO_SOCIAL /*PRG# 8004*/",
         2, true, false, &D::DBEdit16Exit},
        {&D::DBEdit3, &D::b_empenho, nullptr, 2, true, true, &D::DBEdit3Exit},
        {&D::DBEdit8, &D::b_Especie_Cobranca,
         "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM KEPRA_FIN.ESPECIE_COBRANCA\n"
         "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO /*PRG# 8004*/",
         1, true, true, &D::DBEdit8Exit},
        {&D::DBEdit27, &D::b_banco,
         "SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KEPRA_FIN.BANCO\n"
         "WHERE UPPER(NOME) LIKE :WordSearch ORDER BY NOME /*PRG# 8004*/",
         2, true, true, &D::DBEdit27Exit},
        {&D::DBEdit13, &D::b_indice,
         "SELECT DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM KEPRA_FIN.INDICE ORDER BY DESCRICAO /*PRG# 8004*/",
         2, false, true, &D::DBEdit13Exit},
    };
    for (const Pesquisa& p : pesquisas) {
        forms::TDBEdit* edit = this->*p.campo;
        QToolButton* b = this->*p.botao;
        // The member pointer is copied into the handler, so leaving the field and choosing from
        // the lookup both end in the same method.
        edit->OnExit = [this, s = p.saida](QObject*) { (this->*s)(); };
        connect(b, &QToolButton::clicked, this, [this, &p] { guarded([&] { pesquisa(p); }); });
        LigaF3(edit, b);
    }
    // These three handlers only steer the dates: the first copies the original due date, the other
    // two switch the discount date on and off.
    AdrockDBDateTimeEdit2->OnExit = [this](QObject*) { AdrockDBDateTimeEdit2Exit(); };
    DBEdit7->OnEnter = [this](QObject*) { DBEdit7Enter(); };
    DBDateEdit4->OnEnter = [this](QObject*) { DBDateEdit4Enter(); };
    FirstTabField = DBEdit11;
    F_Recebimento_Titulo_Conversao_Detalhe = this;
}

TF_Recebimento_Titulo_Conversao_Detalhe::~TF_Recebimento_Titulo_Conversao_Detalhe()
{
    if (F_Recebimento_Titulo_Conversao_Detalhe == this)
        F_Recebimento_Titulo_Conversao_Detalhe = nullptr;
}

// True only for a new title. `editando` is wider and also holds while an existing title is being
// changed.
bool TF_Recebimento_Titulo_Conversao_Detalhe::Inserindo() const
{
    return MainTable && MainTable->State() == db::DataSetState::Insert;
}

// Guards the handlers that write names into the row. They also run when the user merely moves
// through the fields, and outside an edit there is no open row to write to.
bool TF_Recebimento_Titulo_Conversao_Detalhe::editando() const
{
    return MainTable && MainTable->State() != db::DataSetState::Browse &&
           MainTable->State() != db::DataSetState::Inactive;
}

// Shared by all the lookup buttons: loads the query into the common search dialog, lets `escolhe`
// put the answer into the field's column, then refreshes the dependent name.
void TF_Recebimento_Titulo_Conversao_Detalhe::pesquisa(const Pesquisa& p)
{
    forms::TDBEdit* edit = this->*p.campo;
    if (p.focaAntes)
        SetActiveControl(edit);
    TF_PesquisaGlobal& dialogo = PesquisaGlobal();
    if (p.sql) {
        dialogo.Query->SetSQLText(QLatin1String(p.sql));
    } else {
        // The commitments of the revenue groups; on the unified chart only the
        // leaf accounts of the title's company (or of a company it is a branch of).
        dialogo.Query->SetSQLText(QStringLiteral(
            "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM KEPRA_GER.EMPENHO E\n"
            "JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
            "WHERE G.TIPO IN ('R', 'I') AND UPPER(E.DESCRICAO) LIKE :WordSearch\n"
            " AND (:PLANO <> 1 OR E.CODIGO_EMPENHO IN (SELECT CC.CONTA FROM KEPRA_FIS.CONTA_CONTABIL CC\n"
            "  WHERE (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN\n"
            "   (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
            "  AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0))\n"
            "ORDER BY E.CODIGO_EMPENHO /*PRG# 8004*/"));
        // Any value other than 1 makes the first half of the condition true, so the account
        // restriction drops out and only the group type and the search word filter.
        dialogo.Query->ParamByName(QStringLiteral("PLANO")).SetAsInteger(plano_contas_unificado);
        // Both uses of the parameter in the text take this one value. Without a table it is 0.
        dialogo.Query->ParamByName(QStringLiteral("EMPRESA"))
            .SetAsInteger(MainTable ? MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger() : 0);
    }
    // The handler runs only after a choice; a cancelled search leaves code and name as they were.
    if (unidade::escolhe(MainTable, edit->DataField(), QString(), p.resultado, p.palavra))
        (this->*p.saida)();
}

// Fills what is not bound to the dataset before the base class shows the form. Without a table
// there is nothing to fill and the base is not called either.
void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow(QObject* Sender)
{
    if (!MainTable)
        return;
    lbCliente->setText(MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).AsString());
    // Read at each showing, and used later by the lookup and by `Verifica`. Captions and messages
    // test for a value other than 0, while the account restrictions test for 1.
    plano_contas_unificado = ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    Label_Empenho->setText(plano_contas_unificado != 0 ? tr("Conta Contábil") : tr("Empenho"));
    // The flag is kept in the conversion window, so a due date switched off while entering one
    // title stays off when the dialog is shown for another.
    DBDateEdit3->setEnabled(janela_.vencimentoHabilitado);
    // lbEmpresa and lbBanco are plain labels that no data source refreshes, so their exit handlers
    // are called once here to show the current row's names.
    DBEdit30Exit();
    DBEdit27Exit();
    TF_DetailGrid2::FormShow(Sender);
}

// For a new title, the original due date is also the due date. An existing title keeps its own due
// date when the original one is visited or changed.
void TF_Recebimento_Titulo_Conversao_Detalhe::AdrockDBDateTimeEdit2Exit()
{
    if (!Inserindo())
        return;
    MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))
        .SetValue(MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).Value());
    janela_.vencimentoHabilitado = false;
    DBDateEdit3->setEnabled(false);
    // The focus is sent to the currency field explicitly, since the due date, next in the layout,
    // has just been disabled.
    SetActiveControl(DBEdit13);
}

// Gives the discount date another chance: DBDateEdit4Enter disables it when the discount is zero,
// and it can be reached again only after the discount field was entered.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit7Enter() { DBDateEdit4->setEnabled(true); }

// A discount date has a meaning only with a discount. At 0.00 the date is cleared and skipped,
// while at 0.01 the field is entered normally. The comparison is made in whole cents.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBDateEdit4Enter()
{
    if (!MainTable || MainTable->FieldByName(QStringLiteral("DESCONTO")).AsCents() != 0)
        return;
    if (editando())
        MainTable->FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
    // The focus leaves before the field is disabled, because Qt moves it on by itself when the
    // focused widget is disabled.
    SetActiveControl(DBEdit14);
    DBDateEdit4->setEnabled(false);
}

// The name goes into a column of the row that exists for display: the insert and update statements
// do not write it. It therefore needs an open edit, unlike the label of DBEdit30Exit.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit11Exit()
{
    if (!editando())
        return;
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA_ORIGEM"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_EMPRESA"),
                             MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).Value()));
}

// Writes to a label and not to the row, so it works in any state of the table and FormShow can
// call it. A null company empties the label without a lookup.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit30Exit()
{
    const QVariant empresa = MainTable ? MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value() : QVariant();
    lbEmpresa->setText(empresa.isNull() ? QString()
                                        : BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                     QStringLiteral("CODIGO_EMPRESA"), empresa)
                                              .toString());
}

// Refreshes only the description for the typed code. The key that the table stores,
// SEQUENCIAL_ESPECIE_TITULO, is resolved later, in `Verifica`.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit12Exit()
{
    if (!editando())
        return;
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_ESPECIE"), MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit16Exit()
{
    if (!editando())
        return;
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.REPRESENTANTE"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_REPRESENTANTE"),
                             MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).Value()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit3Exit()
{
    // The short circuit matters: `editando` is false without a table, so MainTable is not
    // dereferenced when null.
    if (!editando() || MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).IsNull())
        return;
    MainTable->FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_EMPENHO"), MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value()));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit8Exit()
{
    if (!editando() || MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).IsNull())
        return;
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("ID_ESPECIE_COBRANCA"),
                             MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).Value()));
}

// Same pattern as DBEdit30Exit: a label outside the row, filled in any state and emptied for a
// null bank.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit27Exit()
{
    const QVariant banco = MainTable ? MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).Value() : QVariant();
    lbBanco->setText(banco.isNull() ? QString()
                                    : BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"),
                                                 QStringLiteral("CODIGO_BANCO"), banco)
                                          .toString());
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit13Exit()
{
    if (!MainTable)
        return;
    const QVariant indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE")).Value();
    // Only the description needs an open edit. The mask below is a property of the field and
    // changes no data, so it is applied while browsing as well.
    if (editando())
        MainTable->FieldByName(QStringLiteral("DESCRICAO_INDICE"))
            .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_INDICE"), indice));
    // In any state the index's mask is the display format of VALOR, MULTA
    // and DESPESAS; amounts stay exact whatever it shows.
    MainTable->FieldByName(QStringLiteral("VALOR"))
        .SetDisplayFormat(BuscaValor(QStringLiteral("KEPRA_FIN.INDICE"), QStringLiteral("MASCARA"),
                                     QStringLiteral("CODIGO_INDICE"), indice)
                              .toString());
    // Must follow the change to VALOR, from which it copies.
    db::CopiaFormato(*MainTable, "VALOR", {"MULTA", "DESPESAS"});
}

// The check before a title is posted, reached from the dataset's BeforePost through antesDeGravar.
// It also completes the row, so it has to run while the row can still be written. False means that
// the user has already seen the reason.
bool TF_Recebimento_Titulo_Conversao_Detalhe::Verifica()
{
    db::Dataset& t = *MainTable;
    // The user types CODIGO_ESPECIE, but the insert and update statements write the key, so it is
    // looked up again at each post and follows a changed code.
    t.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                             QStringLiteral("CODIGO_ESPECIE"), t.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value()));
    const db::Field& campoEmpenho = t.FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // A missing commitment is bound as null instead of 0. No row equals null in SQL, so the count
    // below is 0 and the title is refused.
    const QVariant empenho = campoEmpenho.IsNull() ? QVariant() : QVariant(campoEmpenho.AsLargeInt());
    auto grupo = consulta(QStringLiteral("SELECT COUNT(*) N FROM KEPRA_GER.EMPENHO E\n"
                                         "JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                                         "WHERE E.CODIGO_EMPENHO = :EMPENHO AND G.TIPO IN ('R', 'I') /*PRG# 8003*/"));
    grupo->ParamByName(QStringLiteral("EMPENHO")).SetValue(empenho);
    grupo->Open();
    // COUNT returns a row even without matches, so the field can be read without testing for an
    // empty result.
    if (grupo->FieldByName(QStringLiteral("N")).AsInteger() == 0) {
        MessageDlg(plano_contas_unificado != 0
                       ? tr("A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")
                       : tr("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"),
                   MsgType::Error, mbOK);
        return false;
    }
    // The group check above applies to both charts. The remaining conditions concern accounting
    // accounts and are asked only when the setting is 1.
    if (plano_contas_unificado != 1 || empenho.isNull())
        return true;
    // All conditions must hold for the same account: active, enabled for finance, without
    // sub-accounts, and owned by the title's company or by one it is a branch of. An active leaf
    // account of an unrelated company counts 0 and is refused.
    auto conta = consulta(QStringLiteral(
        "SELECT COUNT(*) N FROM KEPRA_GER.EMPENHO E\n"
        "JOIN KEPRA_FIS.CONTA_CONTABIL CC ON E.CODIGO_EMPENHO = CC.CONTA\n"
        "WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
        " AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN\n"
        "  (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
        " AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 /*PRG# 8003*/"));
    conta->ParamByName(QStringLiteral("EMPENHO")).SetValue(empenho);
    conta->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(t.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger());
    conta->Open();
    if (conta->FieldByName(QStringLiteral("N")).AsInteger() == 0) {
        MessageDlg(tr("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                      "É necessário configurá-la no cadastro de Plano de Contas! "),
                   MsgType::Error, mbOK);
        return false;
    }
    return true;
}

// Saves the title in a unit of work of its own. `commit` is reached only if GravaNaTransacao
// returns normally; an exception or abort from the checks skips it.
void TF_Recebimento_Titulo_Conversao_Detalhe::Grava()
{
    // Comes before the key is read and the unit opens, so whatever the exit handler changes in the
    // row is there when it is saved.
    ExecutaOnExit();
    const qint64 chave = Tabela().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    // The key makes the unit's name specific to the title: title 812 gives
    // kf_conversao_titulo_812. The local variable has the same name as the namespace, but a name
    // before :: is looked up only among namespaces and types, so unidade::base() still finds the
    // function.
    db::UnitOfWork unidade(unidade::base(), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_conversao_titulo_%1").arg(chave));
    GravaNaTransacao();
    unidade.commit();
}

// ---------------------------------------------------------------------------
// The conversion window.

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(TF_Recebimento_Titulo& recebimento, QWidget* parent)
    : TFilter(parent), recebimento_(recebimento)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Conversao"));
    setWindowTitle(tr("Detalhes Recebimento"));
    SetBorderIcons(false, false);
    // Must come first: DBGrid2 takes Q_Titulo_Destino below, and the title dialog built at the end
    // binds its fields to DS_Titulo_Destino.
    criaDados();
    QWidget* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);
    const auto botao = [](QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
        return forms::FlatButton(pai, QLatin1String(nome), texto, dica);
    };
    auto* cliente = new QHBoxLayout();
    cliente->addWidget(Rotulo(area, tr("Cliente")));
    lbCliente = Rotulo(area, QString(), "lbCliente");
    cliente->addWidget(lbCliente, 1);
    coluna->addLayout(cliente);

    // Builds a grid that only displays: whole rows are selected and cells cannot be edited, so
    // titles change through the buttons and the dialog. Each column takes its field name as its
    // own name.
    const auto grade = [](QWidget* pai, const char* nome, db::Dataset* dados,
                          std::initializer_list<std::pair<const char*, QString>> colunas) {
        auto* g = new forms::TDBGrid(pai);
        g->setObjectName(QLatin1String(nome));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->SetDataSet(dados);
        for (const auto& c : colunas)
            g->CreateColumn(QLatin1String(c.first), QLatin1String(c.first), c.second, 80);
        return g;
    };
    auto* origem = new QGroupBox(tr("Origem"), area);
    origem->setObjectName(QStringLiteral("GroupBox_Origem"));
    auto* linhaOrigem = new QHBoxLayout(origem);
    // This is the receipt's own dataset, not a copy. Removing a title here removes it from the
    // receipt as well, which b_exclui_origemClick relies on.
    DBGrid1 = grade(origem, "DBGrid1", recebimento.Q_Recebimento_Titulo,
                    {{"CODIGO_EMPRESA", tr("Empresa")},
                     {"SEQUENCIAL_TITULO_RECEBER", tr("Chave")},
                     {"CODIGO_ESPECIE", tr("Espécie")},
                     {"NUMERO_TITULO", tr("Número Titulo")},
                     {"DATA_VENCIMENTO", tr("Vencimento")},
                     {"VALOR_BRUTO", tr("Valor")}});
    linhaOrigem->addWidget(DBGrid1, 1);
    auto* botoesOrigem = new QVBoxLayout();
    b_exclui_origem = botao(origem, "b_exclui_origem", tr("E&xclui"), tr("Exclui o registro corrente"));
    botoesOrigem->addWidget(b_exclui_origem);
    botoesOrigem->addStretch();
    Label_Total = Rotulo(origem, QString(), "Label_Total");
    botoesOrigem->addWidget(Label_Total);
    linhaOrigem->addLayout(botoesOrigem);
    coluna->addWidget(origem, 1);

    auto* destino = new QGroupBox(tr("Destino"), area);
    destino->setObjectName(QStringLiteral("GroupBox_Destino"));
    auto* linhaDestino = new QHBoxLayout(destino);
    DBGrid2 = grade(destino, "DBGrid2", Q_Titulo_Destino,
                    {{"CODIGO_EMPRESA", tr("Empresa")},
                     {"SEQUENCIAL_TITULO_RECEBER", tr("Chave")},
                     {"CODIGO_ESPECIE", tr("Espécie")},
                     {"NUMERO_TITULO", tr("Número Título")},
                     {"DATA_VENCIMENTO", tr("Vencimento")},
                     {"VALOR", tr("Valor")}});
    linhaDestino->addWidget(DBGrid2, 1);
    auto* botoesDestino = new QVBoxLayout();
    b_adiciona = botao(destino, "b_adiciona", tr("&Adiciona"), tr("Adiciona registros"));
    b_modifica = botao(destino, "b_modifica", tr("&Modifica"), tr("Modifica o registro corrente"));
    b_exclui = botao(destino, "b_exclui", tr("&Exclui"), tr("Exclui o registro corrente"));
    B_Imprime = botao(destino, "B_Imprime", tr("Im&prime"), tr("Imprime os titulos"));
    for (QToolButton* b : {b_adiciona, b_modifica, b_exclui, B_Imprime})
        botoesDestino->addWidget(b);
    botoesDestino->addStretch();
    lbTotalTitulo = Rotulo(destino, QStringLiteral("0.00"), "lbTotalTitulo");
    botoesDestino->addWidget(lbTotalTitulo);
    linhaDestino->addLayout(botoesDestino);
    coluna->addWidget(destino, 1);

    // Each click runs inside `guarded`, as do the dialog's lookup buttons. Keep the wrapper on new
    // buttons, because the handlers reach code that aborts or throws.
    connect(b_exclui_origem, &QToolButton::clicked, this, [this] { guarded([&] { b_exclui_origemClick(); }); });
    connect(b_adiciona, &QToolButton::clicked, this, [this] { guarded([&] { b_adicionaClick(); }); });
    connect(b_modifica, &QToolButton::clicked, this, [this] { guarded([&] { b_modificaClick(); }); });
    connect(b_exclui, &QToolButton::clicked, this, [this] { guarded([&] { b_excluiClick(); }); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guarded([&] { B_ImprimeClick(); }); });
    // A double click takes the same path as the modify button, including its test for an empty
    // list.
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { b_modificaClick(); }); });
    // Menu items press the matching button instead of calling the handler. They thereby share its
    // `guarded` wrapper and do nothing while the button is disabled.
    const auto quandoHabilitado = [](QToolButton* b) {
        return [b](QObject*) {
            if (b->isEnabled())
                b->click();
        };
    };
    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Exclui1 = AddMenuItem(PopupMenu1, QStringLiteral("Exclui1"), tr("E&xclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          quandoHabilitado(b_exclui_origem));
    SetControlPopupMenu(DBGrid1, PopupMenu1);
    PopupMenu2 = CreatePopupMenu(QStringLiteral("PopupMenu2"));
    Adiciona1 = AddMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), tr("&Adiciona"), QKeySequence(Qt::Key_Insert),
                            quandoHabilitado(b_adiciona));
    Modifica1 = AddMenuItem(PopupMenu2, QStringLiteral("Modifica1"), tr("&Modifica"), QKeySequence(Qt::Key_Return),
                            quandoHabilitado(b_modifica));
    Exclui2 = AddMenuItem(PopupMenu2, QStringLiteral("Exclui2"), tr("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          quandoHabilitado(b_exclui));
    SetControlPopupMenu(DBGrid2, PopupMenu2);

    OnShow = [this](QObject* s) { FormShow(s); };
    // The title dialog lives as long as this window.
    detalhe_ = new TF_Recebimento_Titulo_Conversao_Detalhe(*this, this);
    detalhe_->RunCreate();
    F_Recebimento_Titulo_Conversao = this;
}

// The test keeps a newer window's pointer intact when an older one is destroyed after it.
TF_Recebimento_Titulo_Conversao::~TF_Recebimento_Titulo_Conversao()
{
    if (F_Recebimento_Titulo_Conversao == this)
        F_Recebimento_Titulo_Conversao = nullptr;
}

// Prepares the list of new titles and the statements that save it. The select joins several tables
// for the names, so the update object states separately what is written to TITULO_RECEBER. The
// select asks for key -1 so that the list starts without existing titles.
void TF_Recebimento_Titulo_Conversao::criaDados()
{
    Q_Titulo_Destino = CreateDataset<db::Query>(QStringLiteral("Q_Titulo_Destino"));
    // Changes stay in the dataset's cache until they are applied, which is when the statements
    // below run.
    Q_Titulo_Destino->SetCachedUpdates(true);
    Q_Titulo_Destino->SetSQLText(QLatin1String(kSqlDestinos));
    Upd_Titulo_Destino.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPENHO, CODIGO_CLIENTE, DATA_EMISSAO,\n"
        " DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO,\n"
        " SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, NUMERO_TITULO_BANCO, ABATIMENTO,\n"
        " DESPESAS, CODIGO_INDICE, CODIGO_BANCO, OBSERVACAO, CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA)\n"
        "VALUES (:SEQUENCIAL_TITULO_RECEBER, :CODIGO_EMPENHO, :CODIGO_CLIENTE, :DATA_EMISSAO, :DATA_VENCIMENTO_ORIGINAL,\n"
        " :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, :MULTA, :MORA_DIARIA, :DESCONTO, :DATA_DESCONTO,\n"
        " :SEQUENCIAL_ESPECIE_TITULO, :ORIGEM, :CODIGO_REPRESENTANTE, :CODIGO_EMPRESA, :NUMERO_TITULO_BANCO,\n"
        " :ABATIMENTO, :DESPESAS, :CODIGO_INDICE, :CODIGO_BANCO, :OBSERVACAO, :CODIGO_EMPRESA_LOCAL,\n"
        " :ID_ESPECIE_COBRANCA) /*PRG# 8003*/")};
    // The fragments are joined as they stand, so the line break that ends the column list is what
    // separates it from WHERE. The OLD_ parameter finds the row by the key it had when it was
    // read.
    Upd_Titulo_Destino.ModifySQL =
        QStringList{QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER SET\n") + QLatin1String(kColunasDestino) +
                    QStringLiteral("WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER /*PRG# 8003*/")};
    Upd_Titulo_Destino.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER "
        "/*PRG# 8003*/")};
    Q_Titulo_Destino->SetUpdateObject(&Upd_Titulo_Destino);
    // The events divide the work: OnNewRecord proposes the values, BeforePost checks the row and
    // may abort, AfterPost brings the total up to date for the next proposal.
    Q_Titulo_Destino->OnNewRecord = [this](db::Dataset& t) { novoTitulo(t); };
    Q_Titulo_Destino->BeforePost = [this](db::Dataset& t) { antesDeGravar(t); };
    Q_Titulo_Destino->AfterPost = [this](db::Dataset&) { TotalDestino(); };
    // Once open, amounts with two decimals and the daily interest with four,
    // after whatever the list did on opening already.
    Q_Titulo_Destino->AfterOpen = [anterior = Q_Titulo_Destino->AfterOpen](db::Dataset& t) {
        if (anterior)
            anterior(t);
        formatosDosTitulos(t);
    };
    DS_Titulo_Destino = new forms::TDataSource(this);
    DS_Titulo_Destino->setObjectName(QStringLiteral("DS_Titulo_Destino"));
    DS_Titulo_Destino->SetDataSet(Q_Titulo_Destino);
}

// Adds the gross amounts of the receipt's lines in integers, so no rounding builds up. The lines
// are read afresh on each call, and a removed origin is gone from the next result.
qint64 TF_Recebimento_Titulo_Conversao::TotalOrigem() const
{
    qint64 total = 0;
    for (const LinhaTrabalho& l : recebimento_.LinhasTrabalho())
        total += l.bruto;
    return total;
}

// The sum goes through totalDestino_, which is why some callers use this method for its effect and
// ignore the result.
qint64 TF_Recebimento_Titulo_Conversao::TotalDestino()
{
    return unidade::somaCentavos(*Q_Titulo_Destino, QStringLiteral("VALOR"), totalDestino_);
}

// Fills a new title from the receipt's current origin row. All of it is a proposal that the dialog
// lets the user change, except the key, the client and the names.
void TF_Recebimento_Titulo_Conversao::novoTitulo(db::Dataset& t)
{
    // The proposed value: what the new titles do not cover yet.
    valor_novo_titulo = TotalOrigem() - TotalDestino();
    db::Query& origem = *recebimento_.Q_Recebimento_Titulo;
    // Answers null when the receipt's list is closed or empty, so the columns copied from it stay
    // blank instead of failing.
    const auto de = [&](const char* nome) {
        return origem.Active() && !origem.IsEmpty() ? origem.FieldByName(QLatin1String(nome)).Value() : QVariant();
    };
    const auto poe = [&](const char* nome, const QVariant& v) { t.FieldByName(QLatin1String(nome)).SetValue(v); };
    // The key is taken before the row is saved, since it also serves as the proposed title number.
    // A title that is then abandoned leaves a gap in the sequence.
    const qint64 chave = ProximoSequencial(QStringLiteral("kepra_fin.sq_titulo_receber"));
    poe("SEQUENCIAL_TITULO_RECEBER", chave);
    poe("NUMERO_TITULO", QString::number(chave));
    // Both companies start out as the origin's CODIGO_EMPRESA; the user can change each on its own
    // in the dialog.
    for (const char* empresa : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL"})
        poe(empresa, de("CODIGO_EMPRESA"));
    poe("ORIGEM", QStringLiteral("D"));
    poe("CODIGO_INDICE", de("CODIGO_INDICE"));
    poe("DATA_EMISSAO", de("DATA"));
    for (const char* c : {"CODIGO_CLIENTE", "CODIGO_EMPENHO", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"})
        poe(c, de(c));
    // Zeros instead of nulls, so the amounts start as numbers. The zero in DESCONTO also makes the
    // discount date skip itself until a discount is typed.
    for (const char* zero : {"MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO", "DESPESAS"})
        poe(zero, 0);
    poe("NUMERO_TITULO_BANCO", QStringLiteral("."));
    auto npr = consulta(QStringLiteral("SELECT DESCRICAO FROM KEPRA_FIN.ESPECIE_TITULO\n"
                                       "WHERE CODIGO_ESPECIE = 'NPR' /*PRG# 8003*/"));
    npr->Open();
    // The species is proposed only if the table has it; otherwise code and description stay blank
    // for the user to choose.
    if (!npr->IsEmpty()) {
        poe("CODIGO_ESPECIE", QStringLiteral("NPR"));
        poe("DESCRICAO_ESPECIE_TITULO", npr->FieldByName(QStringLiteral("DESCRICAO")).Value());
    }
    // With origins of 1,000.00 and new titles of 600.00, the proposal is 40000 cents, or 400.00.
    // Once the new titles reach or exceed the origins, it is 0 instead of a negative amount.
    poe("VALOR", TextoCentavos(valor_novo_titulo > 0 ? valor_novo_titulo : 0));
    // The name columns come from joins, which have not run for a row that is only being inserted,
    // so they are looked up here for display.
    poe("RAZAO_SOCIAL_CLIENTE", BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                           QStringLiteral("CODIGO_CLIENTE"), de("CODIGO_CLIENTE")));
    poe("RAZAO_SOCIAL_EMPRESA_ORIGEM", BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                  QStringLiteral("CODIGO_EMPRESA"), de("CODIGO_EMPRESA")));
    poe("DESCRICAO_EMPENHO", BuscaValor(QStringLiteral("KEPRA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                        QStringLiteral("CODIGO_EMPENHO"), de("CODIGO_EMPENHO")));
}

// `Verifica` shows its own message, so the post is stopped silently. This also covers any post
// that does not come from the dialog's save button.
void TF_Recebimento_Titulo_Conversao::antesDeGravar(db::Dataset&)
{
    if (!detalhe_->Verifica())
        SilentAbort();
}

void TF_Recebimento_Titulo_Conversao::atualizaOrigem() { Label_Total->setText(TextoExibido(TotalOrigem())); }

// Opens the list only the first time: opening it again would run the query for key -1 and lose the
// titles entered so far.
void TF_Recebimento_Titulo_Conversao::FormShow(QObject*)
{
    if (!Q_Titulo_Destino->Active())
        Q_Titulo_Destino->Open();
    db::Query& origem = *recebimento_.Q_Recebimento_Titulo;
    // The client is taken from the current origin row and shown as code and name. With no origin
    // the label keeps its text.
    if (origem.Active() && !origem.IsEmpty()) {
        const QVariant cliente = origem.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value();
        lbCliente->setText(QStringLiteral("%1 - %2").arg(cliente.toString(),
                                                         BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"),
                                                                    QStringLiteral("RAZAO_SOCIAL"),
                                                                    QStringLiteral("CODIGO_CLIENTE"), cliente)
                                                             .toString()));
    }
    atualizaOrigem();
}

// Removes the current origin from the receipt. The cache is settled only after the database step:
// CommitUpdates accepts the deletion when it worked, and CancelUpdates brings the row back when it
// did not, so grid and database agree.
void TF_Recebimento_Titulo_Conversao::b_exclui_origemClick()
{
    db::Query& origem = *recebimento_.Q_Recebimento_Titulo;
    if (!origem.Active() || origem.IsEmpty())
        return;
    if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    const bool ok = passo(QStringLiteral("kf_conversao_exclui_origem"), [&] {
        origem.Delete();
        origem.ApplyUpdates();
    });
    if (ok)
        origem.CommitUpdates();
    else
        origem.CancelUpdates();
    // Recalculated in both cases, because the lines may have changed or have just been restored.
    atualizaOrigem();
}

void TF_Recebimento_Titulo_Conversao::b_adicionaClick()
{
    // Called for its effect: it refreshes totalDestino_ while the list is still being browsed. The
    // insert that follows asks for the same total from inside OnNewRecord.
    TotalDestino();
    db::Query* titulos = Q_Titulo_Destino;
    detalhe_->NovoRegistro(titulos);
    Total_Titulo();
}

// The menu key and the double click can arrive here with no title in the list, hence the test
// before the dialog opens.
void TF_Recebimento_Titulo_Conversao::b_modificaClick()
{
    if (!Q_Titulo_Destino->Active() || Q_Titulo_Destino->IsEmpty())
        return;
    db::Query* titulos = Q_Titulo_Destino;
    detalhe_->AlteraRegistro(titulos);
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_excluiClick()
{
    if (!Q_Titulo_Destino->Active() || Q_Titulo_Destino->IsEmpty())
        return;
    // Read before the deletion, after which the current row would be another title or none. It
    // only serves to name the unit of work.
    const qint64 chave = Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    db::UnitOfWork unidade(unidade::base(), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_conversao_exclui_%1").arg(chave));
    db::Query* titulos = Q_Titulo_Destino;
    detalhe_->ExcluiRegistro(titulos);
    // An exception while deleting skips both the commit and the new total.
    unidade.commit();
    Total_Titulo();
}

// Shows the sum of the new titles and returns to the first row. After adding or changing a title,
// that first row is therefore the current one for printing, modifying and deleting.
void TF_Recebimento_Titulo_Conversao::Total_Titulo()
{
    lbTotalTitulo->setText(TextoExibido(TotalDestino()));
    if (Q_Titulo_Destino->Active() && !Q_Titulo_Destino->IsEmpty())
        Q_Titulo_Destino->First();
}

// Prints the note of the current title. The answer is 0 when there is no title, otherwise what the
// report returns; `arquivoPdf` is handed on as it is.
int TF_Recebimento_Titulo_Conversao::B_ImprimeClick(const QString& arquivoPdf)
{
    if (!Q_Titulo_Destino->Active() || Q_Titulo_Destino->IsEmpty())
        return 0;
    // The list numbered 0 is emptied first, otherwise keys left from an earlier print would be
    // printed too.
    LimpaClausulaIn(0);
    InsereClausulaIn(0, Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    return ImprimeNotasClausula(arquivoPdf);
}

void TF_Recebimento_Titulo_Conversao::B_OKClick(QObject*)
{
    // A refused or failed posting leaves the window open with its titles, so the user can correct
    // them and try again.
    if (!posta())
        return;
    // Set before closing, because `Executa` hands this flag on as the sign that the conversion was
    // accepted.
    postado_ = true;
    Close();
}

// Records the conversion: one header and one item for each title on either side. The keys are
// collected and the totals compared before anything is written, so a refusal leaves the database
// as it was.
bool TF_Recebimento_Titulo_Conversao::posta()
{
    const std::vector<LinhaTrabalho> origens = recebimento_.LinhasTrabalho();
    std::vector<qint64> destinos;
    // The walk leaves the cursor at the end of the list. It runs here, before the step, so that
    // the inserts work from a plain list of keys.
    for (Q_Titulo_Destino->First(); !Q_Titulo_Destino->Eof(); Q_Titulo_Destino->Next())
        destinos.push_back(Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    // Refused here only when both sides are empty. With one side empty the comparison of totals
    // decides: origins of 500.00 without new titles fail there.
    if (destinos.empty() && origens.empty()) {
        MessageDlg(tr("Dados inválidos ! Processo Cancelado."), MsgType::Error, mbOK);
        return false;
    }
    atualizaOrigem();
    // The totals are compared as the texts TextoTotal gives, with both sides passing through the
    // same function.
    if (TextoTotal(TotalOrigem()) != TextoTotal(TotalDestino())) {
        MessageDlg(tr("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !") +
                       QLatin1Char('\r') + tr("Processamento Cancelado."),
                   MsgType::Warning, mbOK);
        return false;
    }
    db::Query& origem = *recebimento_.Q_Recebimento_Titulo;
    // Date and client come from the receipt's current row and are null when no origin is left.
    const QVariant data = origem.IsEmpty() ? QVariant() : origem.FieldByName(QStringLiteral("DATA")).Value();
    const QVariant cliente = origem.IsEmpty() ? QVariant() : origem.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value();
    // Declared outside the step and copied to conversao_ only after success, so a failed posting
    // does not leave the key of a conversion that was not saved.
    qint64 chave = 0;
    // Header and items are written in one step: an error on any item makes the whole step fail,
    // not just that title.
    const bool ok = passo(QStringLiteral("kf_recebimento_conversao_ok"), [&] {
        chave = ProximoSequencial(QStringLiteral("kepra_fin.sq_conversao_titulo_receber"));
        // TRUNC drops the time of day, so the conversion is stored with the date alone.
        auto c = consulta(QStringLiteral("INSERT INTO KEPRA_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA,\n"
                                         " CODIGO_CLIENTE) VALUES (:CHAVE, TRUNC(:DATA), :CLIENTE) /*PRG# 8003*/"));
        c->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        c->ParamByName(QStringLiteral("DATA")).SetValue(data);
        c->ParamByName(QStringLiteral("CLIENTE")).SetValue(cliente);
        c->ExecSQL();
        // An item fills either the origin or the destination column, never both. Two origins and
        // three new titles give five items under one key. The column name is inserted into the
        // text because an identifier cannot be a bind parameter; it comes from the two constants
        // below.
        const auto item = [&](const char* coluna, qint64 titulo) {
            auto q = consulta(QStringLiteral("INSERT INTO KEPRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_CONVERSAO, %1)\n"
                                             "VALUES (:CHAVE, :TITULO) /*PRG# 8003*/")
                                  .arg(QLatin1String(coluna)));
            q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
            q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(titulo);
            q->ExecSQL();
        };
        // The header has to exist before these rows, since they carry its key.
        for (const LinhaTrabalho& o : origens)
            item("SEQUENCIAL_TITULO_ORIGEM", o.titulo);
        for (const qint64 d : destinos)
            item("SEQUENCIAL_TITULO_DESTINO", d);
    });
    if (ok)
        conversao_ = chave;
    return ok;
}

void TF_Recebimento_Titulo_Conversao::B_CancelaClick(QObject*)
{
    // The receipt's unit rolls back: the titles saved here go with it.
    postado_ = false;
    Close();
}

// Runs the window together with its list of titles. The flag is set by B_OKClick after a
// successful posting and reset by B_CancelaClick, so a refused posting does not count as accepted.
bool TF_Recebimento_Titulo_Conversao::Executa()
{
    return unidade::executa(QStringLiteral("kf_recebimento_conversao"), *this, *Q_Titulo_Destino, postado_);
}

void AbreRecebimentoConversao(TF_Recebimento_Titulo& recebimento)
{
    auto* janela = forms::CreateForm<TF_Recebimento_Titulo_Conversao>(recebimento);
    // The guard frees the window on every way out, also when an exception leaves `Executa` or the
    // receipt's handler.
    const auto libera = qScopeGuard([janela] { janela->Free(); });
    // The receipt's own execute step follows only an accepted conversion. It runs while the window
    // still exists, because the guard acts at the end of the function.
    if (janela->Executa())
        recebimento.b_executaClick(recebimento.b_executa);
}

} // namespace kf::receivables
