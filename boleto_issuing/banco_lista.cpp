// The bank list (banco_lista.h).
#include "boleto_issuing/banco_lista.h"

#include "boleto_issuing/banco_detalhe.h"
#include "core/app/application.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"

#include <QVBoxLayout>

namespace kf::boleto_issuing {

// MostraCadastroBancos sets this while its window is open and puts it back to null before freeing
// the window, so code that reads it must allow for null.
TF_Banco* F_Banco = nullptr;

namespace {

// The columns written by the update object, group by group.
const char* const kIdentidade[] = {"CODIGO_BANCO", "NOME", "HOME_PAGE", "BANCO_CORRESPONDENTE"};
const char* const kPagamentoEletronico[] = {"REMESSA_PAGAMENTO_ELETRONICO", "RETORNO_PAGAMENTO_ELETRONICO",
                                            "LEIAUTE_PAGFOR", "CODIGO_ISPB", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
                                            "DENSIDADE_GRAVACAO_PAGFOR", "NUMERO_INICIAL_REMESSA_PAGFOR"};
// LINHA_ and COLUNA_ names get their zero in valoresPadrao by prefix. A new cheque position must
// be listed here to be written, but needs no entry in kPadroes.
const char* const kCheque[] = {
    "QUANTIDADE_LINHAS", "LARGURA", "DIGITO_IMPRESSORA_CHEQUE", "QUANTIDADE_CHEQUES", "IMPRESSAO_OITAVOS",
    "LINHA_VALOR", "COLUNA_VALOR", "LINHA_EXTENSO1", "COLUNA_EXTENSO1", "LINHA_EXTENSO2", "COLUNA_EXTENSO2",
    "LINHA_NOMINAL", "COLUNA_NOMINAL", "LINHA_DATA", "COLUNA_DATA", "COLUNA_VALOR_CHEQUE2", "COLUNA_VALOR_CHEQUE3",
    "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO1_CHEQUE3", "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE3",
    "COLUNA_NOMINAL_CHEQUE2", "COLUNA_NOMINAL_CHEQUE3", "COLUNA_DATA_CHEQUE2", "COLUNA_DATA_CHEQUE3",
    "COLUNA_ANO_CHEQUE2", "COLUNA_ANO_CHEQUE3", "LINHA_ANO", "COLUNA_ANO", "ANO_QUANTIDADE_CASAS",
    "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO", "DESCRICAO_VENCIMENTO"};
const char* const kNumeracao[] = {"TIPO_NUMERACAO_BOLETO", "NUMERO_DOCUMENTO_BOLETO"};
const char* const kOutros[] = {"TAXA", "ENDERECO", "CIDADE", "CEP", "SEQUENCIAL_CONTA_GARANTIDA", "INCIDE_FLUXO",
                               "SEQUENCIAL_CONTA_COBRANCA"};

// Defaults of a new bank: every position, count and width 0, then these.
struct Padrao {
    const char* campo;
    // A QVariant, because the defaults mix numbers and text.
    QVariant valor;
};
// Applied after the zeroing by prefix, so an entry here wins over it. The zeros listed are for
// columns the prefixes miss: QUANTIDADE_LINHAS contains LINHA but does not begin with "LINHA_".
const Padrao kPadroes[] = {
    {"BANCO_CORRESPONDENTE", 0},
    {"TIPO_NUMERACAO_BOLETO", QStringLiteral("B")},
    {"NUMERO_DOCUMENTO_BOLETO", QStringLiteral("T")},
    {"QUANTIDADE_CHEQUES", 0},
    {"QUANTIDADE_LINHAS", 0},
    {"LARGURA", 0},
    {"IMPRESSAO_OITAVOS", 0},
    {"ANO_QUANTIDADE_CASAS", 4},
    {"DESCRICAO_VENCIMENTO", QStringLiteral("BOM PARA ")},
    {"LEIAUTE_PAGFOR", QStringLiteral("CNAB 240")},
    {"NUMERO_INICIAL_REMESSA_PAGFOR", 1},
};

// Gives the SQL expression that stands for a column's value: NOME becomes ":NOME", while
// NUMERO_INICIAL_REMESSA_PAGFOR becomes "NVL(:NUMERO_INICIAL_REMESSA_PAGFOR, 1)", which stores 1
// for a null.
QString valorGravado(const QString& coluna)
{
    return coluna == QLatin1String("NUMERO_INICIAL_REMESSA_PAGFOR") ? QStringLiteral("NVL(:%1, 1)").arg(coluna)
                                                                    : QLatin1Char(':') + coluna;
}

} // namespace

const QStringList& TF_Banco::ColunasGravadas()
{
    // Built on the first call and shared afterwards, so the UPDATE and the INSERT are made from
    // the same names in the same order.
    static const QStringList colunas = [] {
        QStringList c;
        // The group is taken by reference so that it stays an array and the range loop knows its
        // length; by value it would decay to a pointer.
        const auto junta = [&c](const auto& grupo) {
            for (const char* n : grupo)
                c << QString::fromLatin1(n);
        };
        junta(kIdentidade);
        junta(kPagamentoEletronico);
        junta(kCheque);
        junta(kNumeracao);
        junta(kOutros);
        return c;
    }();
    return colunas;
}

TF_Banco::TF_Banco(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Banco"));
    setWindowTitle(QStringLiteral("Banco"));
    Q_Banco = CreateDataset<db::Query>(QStringLiteral("Q_Banco"));
    // The LEFT JOIN keeps banks that have no account. The two account columns are for display:
    // they are not in ColunasGravadas, so the update object does not write them.
    Q_Banco->SetSQLText(QStringLiteral(
        "SELECT B.*, C.NUMERO_CONTA, C.NOME AS NOME_CONTA_CORRENTE\n"
        "  FROM KEPRA_FIN.BANCO B\n"
        "  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
        " ORDER BY B.CODIGO_BANCO"));
    Q_Banco->SetCachedUpdates(true);
    QStringList sets, valores;
    // Both lists grow in the order of ColunasGravadas, because the INSERT matches its column names
    // to its values by position.
    for (const QString& c : ColunasGravadas()) {
        sets << c + QStringLiteral(" = ") + valorGravado(c);
        valores << valorGravado(c);
    }
    // CODIGO_BANCO is itself among the columns set, so the row is found by the code it had before
    // the edit; the new code would miss it after a renumbering.
    UpdateSQL_Banco.ModifySQL = QStringList{QStringLiteral("UPDATE KEPRA_FIN.BANCO SET ") + sets.join(QStringLiteral(", "))
                                            + QStringLiteral(" WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
    UpdateSQL_Banco.InsertSQL =
        QStringList{QStringLiteral("INSERT INTO KEPRA_FIN.BANCO (") + ColunasGravadas().join(QStringLiteral(", "))
                    + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
    UpdateSQL_Banco.DeleteSQL =
        QStringList{QStringLiteral("DELETE FROM KEPRA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
    Q_Banco->SetUpdateObject(&UpdateSQL_Banco);
    // Defaults are filled in by the dataset's own event, so they apply however a new record is
    // started.
    Q_Banco->OnNewRecord = [this](db::Dataset& d) { valoresPadrao(d); };

    DS_Banco = new forms::TDataSource(this);
    DS_Banco->setObjectName(QStringLiteral("DS_Banco"));
    DS_Banco->SetDataSet(Q_Banco);

    auto* layout = new QVBoxLayout(ClientArea());
    DBGrid1 = new forms::TDBGrid(ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(Q_Banco);
    DBGrid1->CreateColumn(QStringLiteral("DBGrid1CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"), 50);
    DBGrid1->CreateColumn(QStringLiteral("DBGrid1NOME"), QStringLiteral("NOME"), QStringLiteral("Nome"), 300);
    DBGrid1->CreateColumn(QStringLiteral("DBGrid1HOME_PAGE"), QStringLiteral("HOME_PAGE"), QStringLiteral("Home Page"), 250);
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { B_AlteraClick(this); }); });
    connect(DBGrid1, &forms::DataGrid::TitleClick, this, [this](forms::GridColumn* c) { guarded([&] { OnCliqueTitulo(c); }); });
}

// Zeroes the fields whose names start with LINHA_ or COLUNA_, found from the dataset's field list,
// then lays kPadroes over them. The order matters if an entry of the table ever has one of those
// prefixes.
void TF_Banco::valoresPadrao(db::Dataset& banco)
{
    for (const QString& c : banco.FieldNames())
        if (c.startsWith(QLatin1String("LINHA_"), Qt::CaseInsensitive)
            || c.startsWith(QLatin1String("COLUNA_"), Qt::CaseInsensitive))
            banco.FieldByName(c).SetValue(0);
    for (const Padrao& p : kPadroes)
        banco.FieldByName(QString::fromLatin1(p.campo)).SetValue(p.valor);
}

// The base class works through MainTable and Grid, so they are pointed at this form's dataset and
// grid. The record form is created here once and reused by the new, change and delete buttons.
void TF_Banco::FormCreate(QObject* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Banco;
    Grid = DBGrid1;
    F_Banco_Detalhe = forms::CreateForm<TF_Banco_Detalhe>(this);
    Q_Banco->Open();
}

// The record form goes before the base class tears down, and its pointer is cleared so that a
// second call finds nothing to free.
void TF_Banco::FormDestroy(QObject* Sender)
{
    if (F_Banco_Detalhe) {
        freeWindow(F_Banco_Detalhe);
        F_Banco_Detalhe = nullptr;
    }
    TF_EntryGrid2::FormDestroy(Sender);
}

void TF_Banco::B_NovoClick(QObject* Sender)
{
    TF_EntryGrid2::B_NovoClick(Sender);
    F_Banco_Detalhe->NovoRegistro(Q_Banco);
}

// Also reached by a double click on the grid. With an empty list the record form is not opened, as
// there is no row to change.
void TF_Banco::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (!Q_Banco->IsEmpty())
        F_Banco_Detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(QObject* Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (!Q_Banco->IsEmpty())
        F_Banco_Detalhe->ExcluiRegistro(Q_Banco);
}

// The window is positioned before it is shown, so it appears already on the wanted bank. The
// result of Locate is not checked: a code that is not found still opens the list.
void MostraCadastroBancos(int codigo)
{
    F_Banco = forms::CreateForm<TF_Banco>();
    try {
        if (codigo != 0)
            F_Banco->Q_Banco->Locate(QStringLiteral("CODIGO_BANCO"), {codigo});
        F_Banco->exec();
    } catch (...) {
        // The global is cleared before the window is freed, so nothing that runs during the
        // destruction can reach it through F_Banco. The normal way out below keeps the same order.
        TF_Banco* f = F_Banco;
        F_Banco = nullptr;
        freeWindow(f);
        throw;
    }
    TF_Banco* f = F_Banco;
    F_Banco = nullptr;
    freeWindow(f);
}

} // namespace kf::boleto_issuing
