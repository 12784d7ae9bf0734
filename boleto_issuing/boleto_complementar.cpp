// The complementary and substitute boleto window (see the header): the
// controls as one table of labelled rows, one function per step of a click.
#include "boleto_issuing/boleto_complementar.h"

#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "boleto_issuing/webservice_registro.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "core/forms/tecla_consulta.h"
#include "core/routines/consulta_empenho.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <algorithm>

namespace kf::boleto_issuing {

namespace {

// The database on which grava and desfaz open their units of work.
db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

// The source title with the descriptions the window shows; the bank and
// account are the correspondent's when the title has one.
const char* const kSqlOrigem = R"SQL(
SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_CLIENTE, C.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,
       T.SEQUENCIAL_ESPECIE_TITULO, T.NUMERO_TITULO, T.CODIGO_EMPENHO, EM.DESCRICAO AS DESCRICAO_EMPENHO,
       T.ID_ESPECIE_COBRANCA, EC.DESCRICAO AS DESCRICAO_ESPECIE_COBRANCA, T.DATA_VENCIMENTO,
       COALESCE(T.BANCO_CORRESPONDENTE, T.CODIGO_BANCO) AS CODIGO_BANCO, B.NOME AS NOME_BANCO,
       CASE WHEN T.BANCO_CORRESPONDENTE IS NULL THEN T.SEQUENCIAL_CONTA_CORRENTE ELSE T.SEQ_CONTA_CORRESPONDENTE END
         AS SEQUENCIAL_CONTA_CORRENTE,
       CC.NUMERO_CONTA, CC.NOME AS NOME_CONTA_CORRENTE,
       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) AS VALOR_ATUALIZADO,
       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) AS VALOR_ABERTO,
       P.SEPARADOR_SUFIXO_PARCELA,
       (SELECT V.DESCONTO_ABATIMENTO_BOLETO FROM KEPRA_VEN.PARAMETROS V WHERE V.CODIGO_EMPRESA = T.CODIGO_EMPRESA)
         AS DESCONTO_ABATIMENTO_BOLETO
  FROM KEPRA_FIN.TITULO_RECEBER T
  JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = COALESCE(T.BANCO_CORRESPONDENTE, T.CODIGO_BANCO)
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE =
       CASE WHEN T.BANCO_CORRESPONDENTE IS NULL THEN T.SEQUENCIAL_CONTA_CORRENTE ELSE T.SEQ_CONTA_CORRESPONDENTE END
  LEFT JOIN KEPRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO
)SQL";

// The titles made from the source by a complementary or substitute boleto,
// each described by code " - " name; the index by its code.
const char* const kSqlTituloGerado = R"SQL(
SELECT T.*, CC.NUMERO_CONTA,
       T.CODIGO_EMPRESA_LOCAL || ' - ' || EL.RAZAO_SOCIAL AS DESCRICAO_EMPRESA_LOCAL,
       T.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL AS DESCRICAO_EMPRESA,
       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO AS DESCRICAO_ESPECIE_TITULO,
       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL AS DESCRICAO_CLIENTE,
       CASE WHEN T.CODIGO_CLIENTE_EMITENTE IS NOT NULL THEN T.CODIGO_CLIENTE_EMITENTE || ' - ' || CE.RAZAO_SOCIAL END
         AS DESCRICAO_EMITENTE,
       CASE WHEN T.CODIGO_REPRESENTANTE IS NOT NULL THEN T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL END
         AS DESCRICAO_REPRESENTANTE,
       T.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO AS DESCRICAO_EMPENHO,
       CASE WHEN T.CODIGO_OBJETO_CUSTO IS NOT NULL THEN T.CODIGO_OBJETO_CUSTO || ' - ' || OC.DESCRICAO END
         AS DESCRICAO_OBJETO_CUSTO,
       T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO AS DESCRICAO_ESPECIE_COBRANCA,
       T.CODIGO_BANCO || ' - ' || B.NOME AS DESCRICAO_BANCO,
       CC.NUMERO_CONTA || ' - ' || CC.NOME AS DESCRICAO_CONTA_CORRENTE,
       CASE WHEN T.BANCO_CORRESPONDENTE IS NOT NULL THEN T.BANCO_CORRESPONDENTE || ' - ' || BC.NOME END
         AS DESCRICAO_BANCO_CORRESPONDENTE,
       CASE WHEN T.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CCC.NUMERO_CONTA || ' - ' || CCC.NOME END
         AS DESCRICAO_CONTA_CORRESPONDENTE,
       CASE WHEN T.CODIGO_INDICE IS NOT NULL THEN T.CODIGO_INDICE || ' - ' || I.DESCRICAO END AS DESCRICAO_INDICE,
       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) AS VALOR_ATUALIZADO,
       SUBSTR(T.OBSERVACAO, 1, 250) AS OBSERVACAO_TITULO
  FROM KEPRA_FIN.TITULO_RECEBER T
  LEFT JOIN KEPRA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  LEFT JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN KEPRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN KEPRA_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE
  LEFT JOIN KEPRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN KEPRA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
  LEFT JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CCC ON CCC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT IC.SEQUENCIAL_TITULO_DESTINO FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER IC
                                        WHERE IC.SEQUENCIAL_TITULO_ORIGEM = :sequencial_titulo_receber
                                          AND IC.ORIGEM = 'B')
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER
)SQL";

// An account's company is the given one or one of which it is a branch;
// :RESTRITO 0 lets every account through.
#define KF_CONTA_DA_EMPRESA                                                                                  \
    "   AND (:RESTRITO = 0 OR CC.CODIGO_EMPRESA = :EMPRESA\n"                                                  \
    "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"                       \
    "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"

using Janela = TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

// A lookup button: its edit, its list (parameters by name), the 1-based
// result column and the exit a pick runs. The account's button is not here:
// its pick is an account key (pesquisaContaCorrente).
struct ConsultaEdit {
    // Pointers to members, not to objects, let one constant table serve every instance of the
    // window; ConsultaDoBotao applies them to its own this.
    QToolButton* Janela::*botao;
    forms::TEdit* Janela::*edit;
    const char* sql;
    int coluna;
    // Run by hand after a pick, so a code chosen from the list goes through the same lookup as one
    // typed in.
    void (Janela::*saida)(QObject*);
};

// The result column follows the order of the SELECT: the bank list gives the name first and the
// code second, hence 2, while the collection kind list starts with the code, hence 1. Reordering a
// SELECT means changing its number too.
const ConsultaEdit kConsultas[] = {
    {&Janela::btnContaContabil, &Janela::edtContaContabil,
     kSqlConsultaEmpenhoReceber,
     2, &Janela::edtContaContabilExit},
    {&Janela::btnEspecieCobranca, &Janela::edtEspecieCobranca,
     "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM KEPRA_FIN.ESPECIE_COBRANCA\n"
     " WHERE UPPER(DESCRICAO) LIKE UPPER(:WordSearch) ORDER BY DESCRICAO",
     1, &Janela::edtEspecieCobrancaExit},
    {&Janela::btnBanco, &Janela::edtBanco,
     "SELECT B.NOME \"Nome\", B.CODIGO_BANCO \"Código\" FROM KEPRA_FIN.BANCO B\n"
     " WHERE UPPER(B.NOME) LIKE UPPER(:WordSearch) ORDER BY B.NOME",
     2, &Janela::edtBancoExit},
};

// The number proposal gives up after this many taken numbers.
constexpr int kMaxPropostas = 1000;

// An amount column in the pattern "###,###,##0.00", from its exact cents.
QString moeda(const db::Field& valor)
{
    return kf::FormataCentavos(valor.AsCents());
}

void aviso(const QString& texto) { MessageDlg(texto, MsgType::Warning, mbOK); }

} // namespace

// Splits a title number into prefix, instalment and suffix by the places of the first and third
// separators. With "-" as separator, "100-2" has its first separator at position 4, so the
// instalment starts at 5; there is no third one, so fimParcela is -1. The result is prefix "100",
// instalment 2 and no suffix.
NumeroTituloDividido DivideNumeroTitulo(const QString& numero, const QString& separador)
{
    NumeroTituloDividido d;
    QString f = numero;
    // Both "/" and "-" end up as the configured separator, so either counts when searching. The
    // order matters: with "/" as separator, doing the second replacement first would leave only
    // "-" in the text. A one-character separator keeps f as long as numero, so a position found in
    // f also holds in numero.
    f.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (!separador.isEmpty())
        f.replace(QLatin1Char('-'), separador);
    // 1-based positions, as the database's INSTR gives them (0: not found).
    const auto posicao = [&](int ocorrencia) {
        // With no separator configured there is nothing to search for, and the whole number is
        // handled as if it had no parts.
        if (separador.isEmpty())
            return 0;
        qsizetype de = 0;
        for (int i = 0; i < ocorrencia; ++i) {
            // Later searches start one past the previous hit; starting at the hit itself would
            // find the same separator again.
            de = f.indexOf(separador, i == 0 ? 0 : de + 1);
            if (de < 0)
                return 0;
        }
        return int(de) + 1;
    };
    // When there is no separator posicao gives 0 and inicio becomes 1, so the instalment is read
    // from the start of the number.
    const int inicio = posicao(1) + 1;
    const int terceiro = posicao(3);
    d.fimParcela = terceiro > 0 ? terceiro - 1 : -1;
    // Without a third separator the text "-1" is two characters long, and taking 2 from inicio
    // leaves out the separator: for "100-2" that is 5 - 2 = 3 characters, "100". For "500" it is 1
    // - 2, which qMax raises to 0, giving an empty prefix.
    d.prefixo = numero.left(qMax(0, inicio - int(QString::number(d.fimParcela).size())));
    if (d.fimParcela > 0)
        d.sufixo = numero.mid(d.fimParcela + 1, 100);
    // An end before the start means there was no third separator, so the rest of the text is
    // taken. QString::mid counts from 0 while inicio counts from 1, hence the minus one.
    const QString trecho = d.fimParcela < inicio ? f.mid(inicio - 1) : f.mid(inicio - 1, d.fimParcela - inicio + 1);
    QString digitos;
    for (const QChar c : trecho)
        if (c.isDigit())
            digitos += c;
    bool ok = false;
    const qint64 parcela = digitos.toLongLong(&ok);
    // No digits, or more than a qint64 can hold, count as instalment 1, so the caller has a number
    // to add to in either case.
    d.parcela = ok && !digitos.isEmpty() ? parcela : 1;
    return d;
}

// Wraps the query on the source title. FormShow opens it, and the number proposal, the amount
// shown and the company limits read from its current row afterwards.
struct TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Origem {
    db::Query q;
};

// Builds the rows, wires the events and sets the SQL of both queries without opening them; that
// waits for FormShow, when the source title's key is known. Edits call their handlers directly on
// enter and exit, while button clicks go through guarded.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QWidget* parent)
    : TF_Consult_Form5(parent), origem_(std::make_unique<Origem>())
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"));
    setWindowTitle(QStringLiteral("Título a Receber Detalhe - Boleto Complementar"));
    ClientArea()->setMinimumWidth(612);
    auto* grade = new QGridLayout(ClientArea());
    int linha = 0;
    // Works on the current row without moving on. Among these helpers only descricao advances
    // linha, so a row must end with it or with an explicit increment, or the next row lands on top
    // of it.
    const auto rotulo = [&](const char* texto) {
        grade->addWidget(new QLabel(QString::fromUtf8(texto), ClientArea()), linha, 0);
    };
    const auto edit = [&](const char* nome) {
        auto* e = new forms::TEdit(ClientArea());
        e->setObjectName(QLatin1String(nome));
        grade->addWidget(e, linha, 1);
        return e;
    };
    // Puts the button after the description column and ties it to its edit through TeclaConsulta,
    // so the edit must already exist when this is called.
    const auto botao = [&](const char* nome, forms::TEdit* dono) {
        auto* b = forms::FlatButton(this, QLatin1String(nome), QStringLiteral("..."), QString());
        grade->addWidget(b, linha, 3);
        forms::TeclaConsulta::Liga(dono, b, this);
        return b;
    };
    const auto descricao = [&](const char* nome) {
        auto* l = new QLabel(ClientArea());
        l->setObjectName(QLatin1String(nome));
        grade->addWidget(l, linha++, 2);
        return l;
    };
    rotulo("Cliente");
    txtCliente = descricao("txtCliente");
    rotulo("Título");
    edtTitulo = edit("edtTitulo");
    // The title number has no description label, so the row is advanced by hand.
    ++linha;
    rotulo("Conta Contábil");
    edtContaContabil = edit("edtContaContabil");
    btnContaContabil = botao("btnContaContabil", edtContaContabil);
    txtDescricaoContaContabil = descricao("txtDescricaoContaContabil");
    rotulo("Espécie Cobrança");
    edtEspecieCobranca = edit("edtEspecieCobranca");
    btnEspecieCobranca = botao("btnEspecieCobranca", edtEspecieCobranca);
    txtDescricaoEspecieCobranca = descricao("txtDescricaoEspecieCobranca");
    rotulo("Banco");
    edtBanco = edit("edtBanco");
    btnBanco = botao("btnBanco", edtBanco);
    txtDescricaoBanco = descricao("txtDescricaoBanco");
    rotulo("Conta Corrente");
    edtContaCorrente = edit("edtContaCorrente");
    btnContaCorrente = botao("btnContaCorrente", edtContaCorrente);
    txtDescricaoContaCorrente = descricao("txtDescricaoContaCorrente");
    rotulo("Data Vencimento");
    edtDataVencimento = new forms::TcxDateEdit(ClientArea());
    edtDataVencimento->setObjectName(QStringLiteral("edtDataVencimento"));
    grade->addWidget(edtDataVencimento, linha++, 1);
    rotulo("Valor");
    txtValor = descricao("txtValor");
    cxRadioGroupValor = new forms::TcxRadioGroup(ClientArea());
    cxRadioGroupValor->setObjectName(QStringLiteral("cxRadioGroupValor"));
    cxRadioGroupValor->SetItems({QStringLiteral("Aberto"), QStringLiteral("Atualizado")});
    // Starts on "Atualizado". The handler is attached afterwards, and the amount is filled in by
    // FormShow once the source title is open.
    cxRadioGroupValor->SetItemIndex(1);
    cxRadioGroupValor->OnClick = [this](QObject* s) { cxRadioGroupValorClick(s); };
    grade->addWidget(cxRadioGroupValor, linha++, 0, 1, 3);

    edtEspecieCobranca->OnExit = [this](QObject* s) { edtEspecieCobrancaExit(s); };
    edtBanco->OnEnter = [this](QObject* s) { edtBancoEnter(s); };
    edtBanco->OnExit = [this](QObject* s) { edtBancoExit(s); };
    // Entering the account notes the bank code as well, so OldCodBanco matches the bank field from
    // that moment on.
    edtContaCorrente->OnEnter = [this](QObject* s) { edtBancoEnter(s); };
    edtContaCorrente->OnExit = [this](QObject* s) { edtContaCorrenteExit(s); };
    edtContaContabil->OnExit = [this](QObject* s) { edtContaContabilExit(s); };

    B_Localiza->setVisible(false);
    B_Gravar = forms::FlatButton(this, QStringLiteral("B_Gravar"), QStringLiteral("&Gravar"),
                                 QStringLiteral("Gravar boleto complementar"));
    // Moves the button to the front of the bar that holds b_detalhe. If that bar has no box
    // layout, the button stays where FlatButton placed it and still works, since its click is
    // connected separately.
    if (auto* barra = b_detalhe->parentWidget(); barra && barra->layout()) {
        if (auto* caixa = qobject_cast<QBoxLayout*>(barra->layout())) {
            B_Gravar->setParent(barra);
            caixa->insertWidget(0, B_Gravar);
        }
    }
    connect(B_Gravar, &QToolButton::clicked, this, [this] { guarded([&] { B_GravarClick(B_Gravar); }); });
    connect(b_imprime, &QToolButton::clicked, this, [this] { guarded([&] { b_imprimeClick(b_imprime); }); });
    connect(b_detalhe, &QToolButton::clicked, this, [this] { guarded([&] { b_detalheClick(b_detalhe); }); });
    // The loop variable is captured by value because the click comes long after the loop has
    // ended.
    for (QToolButton* b : {btnContaContabil, btnEspecieCobranca, btnBanco, btnContaCorrente})
        connect(b, &QToolButton::clicked, this, [this, b] { guarded([&] { ConsultaDoBotao(b); }); });

    Q_TituloReceberGerado = CreateDataset<db::Query>(QStringLiteral("Q_TituloReceberGerado"));
    Q_TituloReceberGerado->SetSQLText(QString::fromUtf8(kSqlTituloGerado));
    origem_->q.SetSQLText(QString::fromUtf8(kSqlOrigem));
    // The dialogs are opened through these two functions, so a caller can replace them and receive
    // the prepared dialog without a modal loop.
    exibeOpcoes = [](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) { d.exec(); };
    exibeVisualiza = [](TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza& v) { v.exec(); };
}

// Defined here because origem_ is a unique_ptr to Origem, whose deletion needs the complete type;
// the struct has its body in this source.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar() = default;

// A date supplied through hoje takes the place of the server's date, for the due date proposal as
// well as for printing.
QDate TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::dataServidor() const
{
    return hoje ? hoje() : DataHoraServidor().date();
}

// Loads the source title first, because each later step reads from it: the fields, the amount, the
// due date and the number proposal. A missing title raises an error before any control is filled.
// The last two calls look for titles already generated from this source, so reopening the window
// on a converted title starts it with "&Desfazer".
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    db::Query& o = origem_->q;
    o.Close();
    o.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(SequencialTituloOrigem));
    o.Open();
    if (o.IsEmpty())
        throw Error(QStringLiteral("Título %1 não encontrado.").arg(qint64(SequencialTituloOrigem)));
    // Both settings are read once per showing. nUtilizaEmpresaLocal decides in limitaEmpresa
    // whether accounts are limited by company, and plano_contas_unificado goes to the ledger
    // account search and check.
    nUtilizaEmpresaLocal = ConfigKepra(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt();
    plano_contas_unificado = ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    const auto campo = [&o](const char* nome) { return o.FieldByName(QLatin1String(nome)).AsString(); };
    txtCliente->setText(campo("CODIGO_CLIENTE") + QStringLiteral(" - ") + campo("RAZAO_SOCIAL_CLIENTE"));
    edtContaContabil->SetText(campo("CODIGO_EMPENHO"));
    txtDescricaoContaContabil->setText(campo("DESCRICAO_EMPENHO"));
    edtEspecieCobranca->SetText(campo("ID_ESPECIE_COBRANCA"));
    txtDescricaoEspecieCobranca->setText(campo("DESCRICAO_ESPECIE_COBRANCA"));
    edtBanco->SetText(campo("CODIGO_BANCO"));
    txtDescricaoBanco->setText(campo("NOME_BANCO"));
    edtContaCorrente->SetText(campo("NUMERO_CONTA"));
    txtDescricaoContaCorrente->setText(campo("NOME_CONTA_CORRENTE"));
    // The account is identified by this key and not by the number shown, since several accounts
    // can share a number; edtContaCorrenteExit deals with that case.
    v_sequencial_conta_corrente = o.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat();
    mostraValor();
    const QDate vencimento = o.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate();
    const QDate hojeServidor = dataServidor();
    // Proposes the later of the two dates, so the new title does not start out overdue: a title
    // due on the 10th and opened on the 15th proposes the 15th, while one due on the 20th keeps
    // the 20th.
    edtDataVencimento->SetDate(hojeServidor > vencimento ? hojeServidor : vencimento);
    v_numero_titulo = PropoeNumeroTitulo();
    edtTitulo->SetText(v_numero_titulo);
    reabreGerado();
    estadoGravado(!Q_TituloReceberGerado->IsEmpty());
}

// Shows the open or the updated amount according to the radio group, and clears the label while
// the source query is closed. grava uses the same reading of the index, 0 for open, so the two
// must change together.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::mostraValor()
{
    const char* coluna = cxRadioGroupValor->ItemIndex() == 0 ? "VALOR_ABERTO" : "VALOR_ATUALIZADO";
    txtValor->setText(origem_->q.Active() ? moeda(origem_->q.FieldByName(QLatin1String(coluna))) : QString());
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick(QObject*) { mostraValor(); }

// Raises the instalment by one until the number is free for the same company, client and title
// kind. From "100-2" the first try is formatted from prefix "100" and instalment 3. FormShow calls
// this with the source query open, as both the number and the search keys come from its row.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::PropoeNumeroTitulo()
{
    db::Query& o = origem_->q;
    const double empresa = o.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    const QString separador = o.FieldByName(QStringLiteral("SEPARADOR_SUFIXO_PARCELA")).AsString();
    db::Query localiza;
    localiza.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.TITULO_RECEBER"
                                       " WHERE NUMERO_TITULO LIKE :NUMERO_TITULO AND CODIGO_EMPRESA = :EMPRESA"
                                       " AND CODIGO_CLIENTE = :CLIENTE AND SEQUENCIAL_ESPECIE_TITULO = :ESPECIE"));
    QString numero = o.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
    for (int i = 0; i < kMaxPropostas; ++i) {
        const NumeroTituloDividido d = DivideNumeroTitulo(numero, separador);
        // A number without parts has a blank prefix, and then the number itself is raised: "500"
        // is read as instalment 500, so the base becomes "501".
        const QString base = d.prefixo.trimmed().isEmpty() ? QString::number(d.parcela + 1) : d.prefixo;
        QString proposta = FormataNumeroTituloReceber(empresa, base, double(d.parcela + 1), {}, {});
        // The formatting call is not given the suffix, so the third part of the original number is
        // put back by hand.
        if (!d.sufixo.isEmpty())
            proposta += QLatin1Char('/') + d.sufixo;
        localiza.Close();
        localiza.ParamByName(QStringLiteral("NUMERO_TITULO")).SetAsString(proposta);
        localiza.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
        localiza.ParamByName(QStringLiteral("CLIENTE")).SetAsFloat(o.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat());
        localiza.ParamByName(QStringLiteral("ESPECIE"))
            .SetAsFloat(o.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).AsFloat());
        localiza.Open();
        if (localiza.IsEmpty())
            return proposta;
        // The taken number becomes the next starting point, so the instalment keeps rising;
        // splitting the original again would give the same proposal in every round.
        numero = proposta;
    }
    throw Error(QStringLiteral("Não foi possível propor um número livre para o novo título."));
}

QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TipoParametrizacao(double titulo)
{
    return TipoRemessaTitulo(titulo);
}

// Reads the generated titles again from the database. Saving, undoing, printing and the detail
// view call this before they rely on the result, so they act on what is stored now and not on what
// was there when the window opened.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::reabreGerado()
{
    Q_TituloReceberGerado->Close();
    Q_TituloReceberGerado->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsInteger(qint64(SequencialTituloOrigem));
    Q_TituloReceberGerado->Open();
}

// Gives the key of the current generated title, or 0 when there is none. The query is ordered by
// key, so right after reabreGerado this is the lowest one.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::chaveGerada() const
{
    return Q_TituloReceberGerado->IsEmpty()
               ? 0
               : Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
}

// The button's caption is also the window's state: B_GravarClick decides between grava and desfaz
// by comparing it with "&Desfazer". Detail and print need a generated title, so they are enabled
// only in the saved state.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::estadoGravado(bool gravado)
{
    B_Gravar->setText(gravado ? QStringLiteral("&Desfazer") : QStringLiteral("&Gravar"));
    B_Gravar->setEnabled(true);
    b_detalhe->setEnabled(gravado);
    b_imprime->setEnabled(gravado);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick(QObject*)
{
    // The comparison includes the accelerator mark, so the caption set in estadoGravado and this
    // text must stay identical.
    if (B_Gravar->text() == QLatin1String("&Desfazer"))
        desfaz();
    else
        grava();
}

// Checks the bank, then the account, and only then calls the database package that creates the new
// title. A failed check warns, puts the focus on the field and leaves without touching the
// database. Afterwards the generated title is read back, and success is reported only if it is
// found.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::grava()
{
    // Blank or non-numeric text becomes 0 and is looked up like any other code, so it meets the
    // same check as an unknown bank.
    const qint64 banco = edtBanco->Text().trimmed().toLongLong();
    if (BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"), banco)
            .isNull()) {
        aviso(QStringLiteral("Banco inválido! Verifique!"));
        edtBanco->setFocus();
        return;
    }
    // Bank, number and key must all point to the same account. This catches a bank changed after
    // the account was chosen, and a number that edtContaCorrenteExit could not resolve, which
    // leaves the key at 0.
    db::Query conta;
    conta.SetSQLText(QStringLiteral("SELECT CC.SEQUENCIAL_CONTA_CORRENTE FROM KEPRA_FIN.CONTA_CORRENTE CC"
                                    " JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
                                    " WHERE AG.CODIGO_BANCO = :BANCO AND CC.NUMERO_CONTA = :NUMERO"
                                    "   AND CC.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n" KF_CONTA_DA_EMPRESA));
    limitaEmpresa(conta, "CODIGO_EMPRESA_LOCAL");
    conta.ParamByName(QStringLiteral("BANCO")).SetAsInteger(banco);
    conta.ParamByName(QStringLiteral("NUMERO")).SetAsString(edtContaCorrente->Text().trimmed());
    conta.ParamByName(QStringLiteral("CONTA")).SetAsInteger(qint64(v_sequencial_conta_corrente));
    conta.Open();
    if (conta.IsEmpty()) {
        aviso(QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"));
        edtContaCorrente->setFocus();
        return;
    }
    {
        // The braces end the unit of work before reabreGerado runs. If the call fails, the
        // exception skips the commit and the state change, so the window stays ready to save
        // again.
        db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_boleto_complementar"));
        db::Query bloco;
        bloco.SetSQLText(QStringLiteral(
            "BEGIN KEPRA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR("
            "p_sequencial_titulo_receber => :p_sequencial_titulo_receber, p_numero_titulo => :p_numero_titulo, "
            "p_conta_contabil => :p_conta_contabil, p_especie_cobranca => :p_especie_cobranca, p_banco => :p_banco, "
            "p_conta_corrente => :p_conta_corrente, p_data_vencimento => :p_data_vencimento, "
            "p_origem_processo => :p_origem_processo, p_tipo_valor => :p_tipo_valor); COMMIT; END;"));
        bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsInteger(qint64(SequencialTituloOrigem));
        bloco.ParamByName(QStringLiteral("p_numero_titulo")).SetAsString(edtTitulo->Text());
        bloco.ParamByName(QStringLiteral("p_conta_contabil")).SetAsInteger(edtContaContabil->Text().trimmed().toLongLong());
        bloco.ParamByName(QStringLiteral("p_especie_cobranca")).SetAsInteger(edtEspecieCobranca->Text().trimmed().toLongLong());
        bloco.ParamByName(QStringLiteral("p_banco")).SetAsInteger(banco);
        bloco.ParamByName(QStringLiteral("p_conta_corrente")).SetAsInteger(qint64(v_sequencial_conta_corrente));
        bloco.ParamByName(QStringLiteral("p_data_vencimento")).SetValue(edtDataVencimento->Date());
        bloco.ParamByName(QStringLiteral("p_origem_processo")).SetAsString(v_origem_processo);
        // Must agree with mostraValor: index 0 shows the open amount and sends "VA", the other
        // choice shows the updated amount and sends "VT".
        bloco.ParamByName(QStringLiteral("p_tipo_valor"))
            .SetAsString(cxRadioGroupValor->ItemIndex() == 0 ? QStringLiteral("VA") : QStringLiteral("VT"));
        bloco.ExecSQL();
        unidade.commit();
    }
    reabreGerado();
    // If no generated title is found, the method ends without a message and the button keeps
    // offering to save.
    if (Q_TituloReceberGerado->IsEmpty())
        return;
    MessageDlg(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") +
                   Q_TituloReceberGerado->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString(),
               MsgType::Information, mbOK);
    estadoGravado(true);
}

// Asks for confirmation, refuses if a boleto already exists for the generated title, and otherwise
// has the package delete what was made from the source. Success is reported only once the
// generated title can no longer be found.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::desfaz()
{
    if (MessageDlg(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), MsgType::Confirmation,
                   mbYes | mbNo) != mrYes)
        return;
    // Another user may have printed or undone the title since the window opened, so the key for
    // the boleto check is taken from a new read.
    reabreGerado();
    db::Query boletos;
    boletos.SetSQLText(QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO FROM KEPRA_FIN.TITULO_RECEBER_BOLETO"
                                      " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    boletos.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(chaveGerada()));
    boletos.Open();
    if (!boletos.IsEmpty()) {
        MessageDlg(QStringLiteral("Operação não permitida o boleto já foi impresso!"), MsgType::Error, mbOK);
        return;
    }
    {
        db::UnitOfWork unidade(base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_boleto_complementar"));
        db::Query bloco;
        bloco.SetSQLText(QStringLiteral("BEGIN KEPRA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR("
                                        "p_sequencial_titulo_receber => :p_sequencial_titulo_receber); COMMIT; END;"));
        // The package receives the source title's key, although the check above used the key of
        // the generated one.
        bloco.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsInteger(qint64(SequencialTituloOrigem));
        bloco.ExecSQL();
        unidade.commit();
    }
    reabreGerado();
    // A title that is still there leaves the window in its saved state, so undoing can be tried
    // again.
    if (!Q_TituloReceberGerado->IsEmpty())
        return;
    MessageDlg(QStringLiteral("Conversão desfeita com sucesso!"), MsgType::Information, mbOK);
    estadoGravado(false);
}

// Takes one of three ways. A title that already has a boleto is printed again, through the web
// service if its type is registered there and through the issuing window otherwise. A title
// without one first has to pass the account's approval check and then gets the options dialog.
// With no generated title nothing happens.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick(QObject*)
{
    reabreGerado();
    const double novo = chaveGerada();
    if (novo == 0)
        return;
    db::Query boletos;
    boletos.SetSQLText(QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO FROM KEPRA_FIN.TITULO_RECEBER_BOLETO"
                                      " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    boletos.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(novo));
    boletos.Open();
    if (!boletos.IsEmpty()) {
        if (RegistraPeloServico(TipoParametrizacao(novo))) {
            // The issuing window is created here for its lancador, which the service printing
            // needs; it lives until this branch returns.
            TF_eDocImpressaoBoleto emissao(this);
            ImprimeRegistradoPeloServico(novo, dataServidor(), emissao.lancador);
            return;
        }
        TF_eDocImpressaoBoleto emissao(this);
        emissao.ImprimeBoletoGerado(novo, true);
        return;
    }
    db::Query& g = *Q_TituloReceberGerado;
    // The correspondent's account takes precedence when the title has one, as in the query that
    // fills this window from the source title.
    const double conta = g.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).IsNull()
                             ? g.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat()
                             : g.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).AsFloat();
    // The approval check takes the account's number as well as its key, and the title holds only
    // the key, so the number is looked up.
    const QString numeroConta =
        BuscaValor(QStringLiteral("KEPRA_FIN.CONTA_CORRENTE"), QStringLiteral("NUMERO_CONTA"),
                   QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), qint64(conta))
            .toString();
    if (!BoletoHomologado(numeroConta, true, g.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).AsFloat(), conta))
        return;
    auto* dialogo = forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this);
    // Frees the dialog on every way out of the method, including an exception thrown while it is
    // being prepared or shown.
    struct Libera {
        TF_Titulo_Receber_Novo_Detalhe_Boleto* d;
        ~Libera() { d->Free(); }
    } libera{dialogo};
    dialogo->setSequencialTitulo(novo);
    // The option depends on the sales parameter of the source title's company, read when the
    // window was shown, and is enabled only for the value 1.
    dialogo->habilitaOpcaoValorDocumento(origem_->q.FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO")).AsInteger() == 1);
    exibeOpcoes(*dialogo);
}

// The view copies its texts while it is being constructed, so it shows the generated title as just
// read and does not follow later changes.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick(QObject*)
{
    reabreGerado();
    if (Q_TituloReceberGerado->IsEmpty())
        return;
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza visualiza(*Q_TituloReceberGerado, this);
    exibeVisualiza(visualiza);
}

// Shows the kind's description, drops the chosen account and decides who controls the bank. For a
// kind of type "CO", on a source title without a correspondent bank, the bank comes from the kind
// and is locked, and its interest and fine are kept. In the other cases the bank is open for
// editing and both rates are 0.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit(QObject*)
{
    const QString especie = edtEspecieCobranca->Text().trimmed();
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT DESCRICAO, TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA"
                                " FROM KEPRA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE"));
    q.ParamByName(QStringLiteral("ESPECIE")).SetAsInteger(especie.toLongLong());
    q.Open();
    txtDescricaoEspecieCobranca->setText(especie.isEmpty()    ? QStringLiteral("< Todos >")
                                         : q.IsEmpty()        ? QString()
                                                              : q.FieldByName(QStringLiteral("DESCRICAO")).AsString());
    // The account belongs to a bank, and the bank may change below, so text, name and key are
    // cleared together. A leftover key would keep pointing to the old account.
    edtContaCorrente->SetText(QString());
    txtDescricaoContaCorrente->clear();
    v_sequencial_conta_corrente = 0;
    const bool correspondente = !BuscaValor(QStringLiteral("KEPRA_FIN.TITULO_RECEBER"), QStringLiteral("BANCO_CORRESPONDENTE"),
                                            QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), qint64(SequencialTituloOrigem))
                                     .isNull();
    const bool cobranca = !q.IsEmpty() && q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("CO");
    if (cobranca && !correspondente) {
        edtBanco->SetText(q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString());
        // The bank text is already set at this point, so old and new code come out equal. The exit
        // therefore refreshes the bank's name and stops before the default account lookup, which
        // leaves the account blank to be entered.
        edtBancoEnter(edtBanco);
        edtBancoExit(edtBanco);
        edtBanco->setEnabled(false);
        edtBanco->SetColor(forms::clMenu());
        btnBanco->setEnabled(false);
        mora = q.FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA")).AsFloat();
        multa = q.FieldByName(QStringLiteral("MULTA")).AsFloat();
    } else {
        edtBanco->setEnabled(true);
        edtBanco->SetColor(forms::clWhite());
        btnBanco->setEnabled(true);
        mora = 0;
        multa = 0;
    }
}

// Notes the bank code before it can change, for edtBancoExit to compare with. ConsultaDoBotao also
// calls it before a pick: with 10 in the field and 20 picked, the exit sees a change from 10 to
// 20.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoEnter(QObject*)
{
    OldCodBanco = edtBanco->Text().trimmed().toDouble();
}

// Checks the bank and shows its name. If the code has changed and the setting asks for it, the
// bank's default account is filled in as well.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit(QObject*)
{
    NewCodBanco = edtBanco->Text().trimmed().toDouble();
    // Blank and non-numeric text both convert to 0, which is taken as no bank: the name is cleared
    // without a warning.
    if (NewCodBanco == 0) {
        txtDescricaoBanco->clear();
        return;
    }
    const QVariant nome = BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"),
                                     QStringLiteral("CODIGO_BANCO"), qint64(NewCodBanco));
    if (nome.isNull()) {
        aviso(QStringLiteral("Banco inválido! Verifique!"));
        return;
    }
    txtDescricaoBanco->setText(nome.toString());
    // The comparison keeps a mere pass through the field from replacing an account the user has
    // already chosen.
    if (NewCodBanco == OldCodBanco || ConfigKepra(QStringLiteral("conta_corrente_titulo_receber")).toInt() != 1)
        return;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.NOME FROM KEPRA_FIN.BANCO B"
                                " JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"
                                " WHERE B.CODIGO_BANCO = :BANCO\n" KF_CONTA_DA_EMPRESA));
    q.ParamByName(QStringLiteral("BANCO")).SetAsInteger(qint64(NewCodBanco));
    limitaEmpresa(q, "CODIGO_EMPRESA");
    q.Open();
    // A bank without a default account, or with one outside the allowed company, leaves the
    // account fields as they were; grava still checks them against the new bank.
    if (q.IsEmpty())
        return;
    v_sequencial_conta_corrente = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat();
    edtContaCorrente->SetText(q.FieldByName(QStringLiteral("NUMERO_CONTA")).AsString());
    txtDescricaoContaCorrente->setText(q.FieldByName(QStringLiteral("NOME")).AsString());
}

// Turns the typed number into an account key within the current bank. The key is reset first, so a
// number that matches nothing leaves 0 behind and not the key of the previous account. One match
// is taken at once, and several open the search window for the user to choose.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit(QObject*)
{
    const QString numero = edtContaCorrente->Text().trimmed();
    v_sequencial_conta_corrente = 0;
    txtDescricaoContaCorrente->clear();
    if (numero.isEmpty() || numero == QLatin1String("0"))
        return;
    try {
        db::Query q;
        // COUNT(*) OVER () repeats the total on each row, so the first row already tells whether
        // the number is unique and no second query is needed.
        q.SetSQLText(QStringLiteral("SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME, COUNT(*) OVER () QUANTAS\n"
                                    "  FROM KEPRA_FIN.CONTA_CORRENTE CC\n"
                                    " JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
                                    " WHERE AG.CODIGO_BANCO = :BANCO AND CC.NUMERO_CONTA = :NUMERO\n" KF_CONTA_DA_EMPRESA
                                    " ORDER BY CC.SEQUENCIAL_CONTA_CORRENTE"));
        q.ParamByName(QStringLiteral("BANCO")).SetAsInteger(edtBanco->Text().trimmed().toLongLong());
        q.ParamByName(QStringLiteral("NUMERO")).SetAsString(numero);
        limitaEmpresa(q, "CODIGO_EMPRESA_LOCAL");
        q.Open();
        const int quantas = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("QUANTAS")).AsInteger();
        if (quantas < 2) {
            if (quantas == 1) {
                v_sequencial_conta_corrente = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat();
                txtDescricaoContaCorrente->setText(q.FieldByName(QStringLiteral("NOME")).AsString());
            }
            return;
        }
        aviso(QStringLiteral("Existem várias contas correntes com o número informado..\r Informe a conta corrente "
                             "desejada na pesquisa a seguir!"));
        // Column 5 of that search is the account's key. The number in column 1 would not do,
        // because it is exactly what the candidates have in common.
        const QVariant escolhida = pesquisaContaCorrente(5);
        if (escolhida.isNull()) {
            // Closing the search without a choice clears the number too, so the field does not
            // show an account that was not resolved.
            edtContaCorrente->SetText(QString());
            return;
        }
        escolheConta(escolhida);
    } catch (...) {
        // No account is kept from a check that did not finish.
        v_sequencial_conta_corrente = 0;
        edtContaCorrente->SetText(QString());
        txtDescricaoContaCorrente->clear();
        throw;
    }
}

// Fills the two parameters of KF_CONTA_DA_EMPRESA, so it has to follow SetSQLText on any query
// that contains that clause. The company is bound even when RESTRITO is 0, since the parameter is
// still part of the text. The caller names which company column of the source title applies.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::limitaEmpresa(db::Query& q, const char* coluna) const
{
    q.ParamByName(QStringLiteral("RESTRITO")).SetAsInteger(nUtilizaEmpresaLocal == 1 ? 1 : 0);
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(origem_->q.FieldByName(QLatin1String(coluna)).AsLargeInt());
}

// Lists the accounts of the bank in the field, limited by company, in the shared search window,
// and returns the chosen row's value from the given 1-based column. The callers read a null result
// as no choice made.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::pesquisaContaCorrente(int colunaRetorno)
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    // The search window and its query are shared with the other lookups, so the query is closed
    // and its text, parameters and result column are set again each time.
    p.Query->Close();
    p.Query->SetSQLText(QStringLiteral("SELECT CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\", B.NOME \"Banco\",\n"
                                       "       AG.NOME \"Agência\", CC.SEQUENCIAL_CONTA_CORRENTE \"ID\"\n"
                                       "  FROM KEPRA_FIN.CONTA_CORRENTE CC\n"
                                       " INNER JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
                                       " INNER JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = AG.CODIGO_BANCO\n"
                                       " WHERE AG.CODIGO_BANCO = :CODIGO_BANCO AND UPPER(CC.NOME) LIKE UPPER(:WordSearch)\n"
                                       KF_CONTA_DA_EMPRESA " ORDER BY CC.NOME"));
    p.Query->ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsInteger(edtBanco->Text().trimmed().toLongLong());
    limitaEmpresa(*p.Query, "CODIGO_EMPRESA_LOCAL");
    p.ResultField = colunaRetorno;
    p.WordSearch = true;
    QVariant escolhido;
    p.Open(escolhido);
    return escolhido;
}

// Takes an account by key and fills key, number and name from it, so the three agree. It does not
// go through edtContaCorrenteExit, which would search by number and ask again whenever the number
// is shared.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::escolheConta(const QVariant& conta)
{
    const auto daConta = [&](const char* coluna) {
        return BuscaValor(QStringLiteral("KEPRA_FIN.CONTA_CORRENTE"), QLatin1String(coluna),
                          QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), conta)
            .toString();
    };
    v_sequencial_conta_corrente = conta.toDouble();
    edtContaCorrente->SetText(daConta("NUMERO_CONTA"));
    txtDescricaoContaCorrente->setText(daConta("NOME"));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ConsultaDoBotao(QToolButton* botao)
{
    // The account's search depends on the bank and returns a key instead of the text to show, so
    // it goes through its own pair of methods and not through kConsultas.
    if (botao == btnContaCorrente) {
        edtContaCorrente->setFocus();
        const QVariant conta = pesquisaContaCorrente(5);
        if (!conta.isNull())
            escolheConta(conta);
        return;
    }
    const auto it = std::find_if(std::begin(kConsultas), std::end(kConsultas),
                                 [&](const ConsultaEdit& c) { return this->*c.botao == botao; });
    if (it == std::end(kConsultas))
        return;
    forms::TEdit* edit = this->*it->edit;
    edit->setFocus();
    // The bank as it was before the pick, for the bank's exit.
    if (edit == edtBanco)
        edtBancoEnter(botao);
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query->Close();
    p.Query->SetSQLText(QString::fromUtf8(it->sql));
    // The parameters are offered to every list, but set only where the list's SQL has one of that
    // name. A new list can use either of them without any change here.
    const std::pair<const char*, QVariant> parametros[] = {
        {"CODIGO_EMPRESA", origem_->q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()},
        {"UNIFICADO", plano_contas_unificado},
    };
    for (const auto& [nome, valor] : parametros)
        if (p.Query->GetParams().FindParam(QLatin1String(nome)))
            p.Query->ParamByName(QLatin1String(nome)).SetValue(valor);
    p.ResultField = it->coluna;
    p.WordSearch = true;
    QVariant escolhido;
    p.Open(escolhido);
    // Without a choice the edit keeps its text and its exit handler is not run.
    if (escolhido.isNull())
        return;
    // The text goes in first because the exit handler reads the code back from the edit.
    edit->SetText(escolhido.toString());
    (this->*it->saida)(edit);
}

// Shows the account's description and refuses one that may not be used. An unknown code only
// clears the description. For a known one, the check supplied by receberBoleto decides first, and
// the item's own flags are looked at only if that check gives no answer.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit(QObject*)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO FROM KEPRA_GER.EMPENHO"
                                " WHERE CODIGO_EMPENHO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(edtContaContabil->Text().trimmed().toLongLong());
    q.Open();
    txtDescricaoContaContabil->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESCRICAO")).AsString());
    if (q.IsEmpty())
        return;
    // The message and the focus come before SilentAbort, so the user is already back in the field
    // when the handler is broken off.
    const auto recusa = [this](const QString& texto) {
        aviso(texto);
        edtContaContabil->setFocus();
        SilentAbort();
    };
    // The receivable windows' account rule and check (the unified chart's
    // account of the company); without them the budget item's own checks.
    const std::optional<QString> texto =
        receberBoleto() ? receberBoleto()->VerificaContaContabil(
                              edtContaContabil->Text().trimmed(),
                              origem_->q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), plano_contas_unificado)
                        : std::nullopt;
    // Three outcomes: no value means no rule applied and the checks below take over, an empty text
    // means the account was accepted, and any other text is the reason for refusing it.
    if (texto) {
        if (!texto->isEmpty())
            recusa(*texto);
        return;
    }
    if (q.FieldByName(QStringLiteral("ATIVO")).AsString() == QLatin1String("0"))
        recusa(QStringLiteral("Empenho Desativado!!"));
    if (q.FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO")).AsString() == QLatin1String("0"))
        recusa(QStringLiteral("Empenho não ativado para Financeiro!!"));
}

// ---------------------------------------------------------------- the view

namespace {

// A field of the view and its column; a second column, when not null, is
// shown instead (the bank and account the boleto goes through: the
// correspondent's when the title has one, as the window takes them).
struct CampoVisualiza {
    // Serves both as the visible label and as the edit's object name, by which Campo finds it, so
    // legends have to be unique within the table.
    const char* legenda;
    const char* coluna;
    // May be null, and is then skipped; the columns named here are themselves null when the title
    // has no correspondent.
    const char* preferida = nullptr;
};

// The order of the entries is the order of the rows on screen. A new field needs its column in
// kSqlTituloGerado as well, or its row stays empty.
const CampoVisualiza kCamposVisualiza[] = {
    {"Chave", "SEQUENCIAL_TITULO_RECEBER"},
    {"Local", "DESCRICAO_EMPRESA_LOCAL"},
    {"Empresa", "DESCRICAO_EMPRESA"},
    {"Espécie", "DESCRICAO_ESPECIE_TITULO"},
    {"Número", "NUMERO_TITULO"},
    {"Cliente", "DESCRICAO_CLIENTE"},
    {"Emitente", "DESCRICAO_EMITENTE"},
    {"Agente", "DESCRICAO_REPRESENTANTE"},
    {"Empenho", "DESCRICAO_EMPENHO"},
    {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"},
    {"Banco", "DESCRICAO_BANCO", "DESCRICAO_BANCO_CORRESPONDENTE"},
    {"Objeto Custo", "DESCRICAO_OBJETO_CUSTO"},
    {"Conta Corrente", "DESCRICAO_CONTA_CORRENTE", "DESCRICAO_CONTA_CORRESPONDENTE"},
    {"Emissão", "DATA_EMISSAO"},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL"},
    {"Vencimento", "DATA_VENCIMENTO"},
    {"Moeda", "DESCRICAO_INDICE"},
    {"Valor", "VALOR"},
    {"Multa", "MULTA"},
    {"Mora Diária", "MORA_DIARIA"},
    {"Desconto", "DESCONTO"},
    {"Abatimento", "ABATIMENTO"},
    {"Valor Atualizado", "VALOR_ATUALIZADO"},
    {"Nº Título Banco", "NUMERO_TITULO_BANCO"},
    {"Observação", "OBSERVACAO_TITULO"},
};

// Amounts with two decimals, the daily interest with four.
QString textoCampo(db::Field* f)
{
    // A column that is not in the query arrives as a null pointer and is shown as blank, just like
    // a null value.
    if (!f || f->IsNull())
        return {};
    // Field names are compared in upper case, so it does not matter in which case the database
    // layer reports them.
    const QString nome = f->FieldName().toUpper();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Tested before the money columns because two decimals would hide small daily rates: 0.0333 is
    // shown as "0,0333".
    if (nome == QLatin1String("MORA_DIARIA"))
        return br.toString(f->AsFloat(), 'f', 4);
    for (const char* c : {"VALOR", "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO"})
        if (nome == QLatin1String(c))
            return moeda(*f);
    return f->AsString();
}

} // namespace

// Reads the current row of the query once and fills one read-only edit per table entry. The query
// must be open and on the wanted title; it is not kept for later.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(db::Query& gerado,
                                                                                                 QWidget* parent)
    : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"));
    setWindowTitle(QStringLiteral("Detalhes Título Receber"));
    B_Localiza->setVisible(false);
    auto* grade = new QGridLayout(ClientArea());
    int linha = 0;
    for (const CampoVisualiza& c : kCamposVisualiza) {
        grade->addWidget(new QLabel(QString::fromUtf8(c.legenda), ClientArea()), linha, 0);
        auto* campo = new QLineEdit(ClientArea());
        campo->setObjectName(QString::fromUtf8(c.legenda));
        campo->setReadOnly(true);
        db::Field* preferido = c.preferida ? gerado.FindField(QLatin1String(c.preferida)) : nullptr;
        // The correspondent's text wins when it has one, otherwise the title's own column is
        // shown. A title with no correspondent bank thus displays DESCRICAO_BANCO in the bank row.
        campo->setText(textoCampo(preferido && !preferido->IsNull() ? preferido : gerado.FindField(QLatin1String(c.coluna))));
        grade->addWidget(campo, linha++, 1);
    }
}

// Finds an edit by the legend given to it as object name, for example "Valor Atualizado", and
// returns null when no row has that legend.
QLineEdit* TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::Campo(const QString& legenda) const
{
    return findChild<QLineEdit*>(legenda);
}

} // namespace kf::boleto_issuing
