// The boleto issuing run of TF_eDocImpressaoBoleto: for each title listed
// under key 10, its nosso número, the range warning, the content, the
// approval check, the PDF, the boleto record and the notification; then the
// hand-over of the run's PDFs in one merged file. See emissao_janela.h for
// the decisions.
#include "boleto_issuing/emissao_janela.h"

#include "boleto_issuing/emissao_chave.h"
#include "boleto_issuing/emissao_faixa.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"

#include <QFile>
#include <QFileInfo>

namespace kf::boleto_issuing {

namespace {

// The boleto rows of the titles listed under key 10 (CRITERIO-00) or of the
// invoices listed under key 9 (CRITERIO-01); one row per open title of a
// collection species. The account (CT) is the title's own, else the bank's
// default one (CC). A key list is read first, as an array the titles' index
// is searched with: as an IN join, a statement of this many joins would
// place it after every open title was joined, so one boleto cost as much as
// the whole open portfolio.
const char* const kSqlBoletoLaser = R"SQL(
SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.NUMERO_TITULO_BANCO, T.DESCONTO, T.DATA_DESCONTO,
       T.MORA_DIARIA, T.SUPPLIER_CODIGO_AUTORIZACAO, T.CODIGO_REPRESENTANTE,
       COALESCE(T.SITUACAO_APROVACAO, 'A') AS SITUACAO_APROVACAO,
       CASE B.NUMERO_DOCUMENTO_BOLETO WHEN 'P' THEN COALESCE(PED.NUMERO_PEDIDO::text, T.NUMERO_TITULO)
                                      WHEN 'N' THEN COALESCE(NS.NOTA_SAIDA::text, T.NUMERO_TITULO)
                                      ELSE T.NUMERO_TITULO END AS NUMERO_TITULO,
       CASE B.NUMERO_DOCUMENTO_BOLETO WHEN 'P' THEN COALESCE(PED.NUMERO_PEDIDO::text, T.NUMERO_TITULO)
                                      WHEN 'N' THEN COALESCE(NS.NOTA_SAIDA::text, T.NUMERO_TITULO)
                                      ELSE T.NUMERO_TITULO END AS NUMERO_DOCUMENTO,
       CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE
            WHEN EC.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL
            ELSE T.DATA_VENCIMENTO END AS DATA_VENCIMENTO,
       V.VALOR,
       ROUND(V.VALOR * COALESCE(T.DESCONTO, 0) / 100, 2) AS VALOR_DESCONTO,
       ROUND(COALESCE(T.VALOR, 0) * COALESCE(EC.MULTA, 0) / 100, 2) AS VALOR_MULTA,
       EC.MULTA, EC.PERCENTUAL_MORA_DIARIA, EC.TAXA_ADICIONAL, EC.NAO_EMITE_BOLETO_FATURAMENTO,
       EC.IMPRESSAO_VENCIMENTO_FAT, EC.ID_ESPECIE_COBRANCA,
       COALESCE(EC.TIPO_IDENTIFICADOR_BOLETO, 4) AS TIPO_IDENTIFICADOR_BOLETO,
       COALESCE(EC.COBRANCA_REGISTRADA, 1) AS COBRANCA_REGISTRADA,
       EC.CODIGO_CARTEIRA AS CARTEIRA,
       CA.CARTEIRA_IMPRESSAO, CA.ESPECIE_BOLETO, CA.DIAS_PROTESTO,
       COALESCE(CA.TIPO_COBRANCA, 0) AS TIPO_COBRANCA_CARTEIRA,
       CASE WHEN CA.DIAS_PROTESTO > 0 THEN TO_CHAR(T.DATA_VENCIMENTO + CA.DIAS_PROTESTO * INTERVAL '1 day', 'DD/MM/YYYY') END AS DATA_PROTESTO,
       LPAD(EXTRACT(DOY FROM T.DATA_VENCIMENTO)::int::text, 3, '0') || RIGHT(EXTRACT(YEAR FROM T.DATA_VENCIMENTO)::int::text, 1) AS VENCIMENTO_JULIANO,
       CASE WHEN T.CODIGO_BANCO = 756 THEN '001' ELSE KEPRA_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER) END AS PARCELA,
       T.CODIGO_EMPRESA_LOCAL AS EMPRESA_LOCAL, E.CODIGO_EMPRESA, E.CNPJ, E.RAZAO_SOCIAL AS NOME_EMPRESA, E.EMAIL_FINANCEIRO,
       C.RAZAO_SOCIAL AS NOME_CLIENTE, REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '') AS CNPJ_CLIENTE,
       C.TIPO_PESSOA AS TIPO_INSCRICAO, C.CODIGO_CLIENTE,
       CASE WHEN TRIM(COALESCE(C.ENDERECO_COBRANCA, '')) <> '' THEN C.ENDERECO_COBRANCA || ' ' || COALESCE(C.NUMERO_COBRANCA, '')
            ELSE COALESCE(C.ENDERECO, '') || ' ' || COALESCE(C.NUMERO, '') END AS ENDERECO,
       CASE WHEN TRIM(COALESCE(C.ENDERECO_COBRANCA, '')) <> '' THEN C.BAIRRO_COBRANCA ELSE C.BAIRRO END AS BAIRRO,
       REPLACE(REPLACE(CASE WHEN TRIM(COALESCE(C.ENDERECO_COBRANCA, '')) <> '' THEN C.CEP_COBRANCA ELSE C.CEP END, '-', ''), '.', '') AS CEP,
       CASE WHEN C.ENDERECO_COBRANCA IS NOT NULL THEN COALESCE(CIDC.DESCRICAO, C.CIDADE_COBRANCA) ELSE COALESCE(CID.DESCRICAO, C.CIDADE) END AS CIDADE,
       CASE WHEN C.ENDERECO_COBRANCA IS NOT NULL THEN COALESCE(CIDC.UF, C.UF_COBRANCA) ELSE COALESCE(CID.UF, C.UF) END AS UF,
       C.CODIGO_CLIENTE || '/' || COALESCE(PED.CODIGO_REPRESENTANTE::text, '') AS CODIGO_CLIENTE_REPRESENTANTE,
       NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, PED.NUMERO_PEDIDO,
       T.CODIGO_BANCO, B.NUMERO_DOCUMENTO_BOLETO, KV.VALOR_MINIMO_BOLETO,
       CASE WHEN T.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN BCOR.LOCAL_PAGAMENTO ELSE B.LOCAL_PAGAMENTO END AS LOCAL_PAGAMENTO,
       T.BANCO_CORRESPONDENTE, T.SEQ_CONTA_CORRESPONDENTE,
       CO.SEQUENCIAL_CONTA_CORRENTE AS SEQ_CONTA_CORRENTE_DEFAULT, CO.NUMERO_CONTA AS CONTA_CORRENTE_DEFAULT,
       CO.DIGITO_CONTA AS DIGITO_CONTA_CORRENTE_DEFAULT, CO.ID_TIPO_CONTA AS TIPO_CONTA,
       CO.NOME AS NOME_CEDENTE, CO.NOME_BENEFICIARIO, CO.USO_BANCO_COBRANCA, CO.IMPRIME_DIGITO_VERIFICADOR,
       CO.NOSSO_NUMERO_REGRA_PADRAO, CO.ACEITE_COBRANCA, CO.CODIGO_EMPRESA_BANCO, CO.IDENTIFICACAO_EMPRESA_COBRANCA,
       CO.LINHA_DIGITAVEL_RECIB_PAGADOR, CO.UTILIZA_COBREBEMX, CO.NOSSO_NUMERO_INI, CO.NOSSO_NUMERO_FIM,
       CO.PREFIXO_BOLETO, CO.QUANTIDADE_RESTA_MSG, CO.FLAG_MENSAGEM,
       COALESCE(CO.CIP, '000') AS CIP, CO.IMPRIME_ENDERECO_CEDENTE,
       CASE WHEN CO.IMPRIME_ENDERECO_CEDENTE = 1
            THEN CO.ENDERECO || ',' || CO.NUMERO || ' - ' || CO.BAIRRO || ' - ' || CO.CIDADE || ' - ' || CO.UF || ' - CEP: ' || CO.CEP
            ELSE COALESCE(ECT.ENDERECO, E.ENDERECO) || ', ' || COALESCE(ECT.NUMERO, E.NUMERO) || ' ' || COALESCE(ECT.BAIRRO, E.BAIRRO) END AS ENDERECO_CEDENTE,
       COALESCE(ECT.CEP, E.CEP) || ' ' || COALESCE(ECT.CIDADE, E.CIDADE) || ' ' || COALESCE(ECT.UF, E.UF) AS COMPLEMENTO_CEDENTE,
       CASE WHEN COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') = 'B' THEN B.CODIGO_EMPRESA_BANCO ELSE CO.CODIGO_CEDENTE END AS CODIGO_CEDENTE,
       CASE WHEN COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') = 'B' THEN B.DIGITO_EMPRESA_BANCO ELSE CO.DIGITO_CEDENTE END AS DIGITO_CEDENTE,
       KEPRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(T.CODIGO_BANCO,
         CASE WHEN COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') = 'B' THEN COALESCE(B.CODIGO_EMPRESA_BANCO, '') || COALESCE(B.DIGITO_EMPRESA_BANCO, '')
              ELSE COALESCE(CO.CODIGO_CEDENTE, '') || COALESCE(CO.DIGITO_CEDENTE, '') END) AS CODIGO_CEDENTE_FORMATADO,
       COALESCE(CT.CODIGO_CEDENTE, CC.CODIGO_CEDENTE) AS CODIGO_CEDENTE_DAYCOVAL,
       COALESCE(CT.DIGITO_CEDENTE, CC.DIGITO_CEDENTE) AS DIGITO_CEDENTE_DAYCOVAL,
       CT.CODIGO_OPERACAO AS OPERACAO_DAYCOVAL, CT.CODIGO_CONVENIO_PAGAMENTO,
       COALESCE(CTC.IMPRIME_SACADOR_AVALISTA, CO.IMPRIME_SACADOR_AVALISTA) AS IMPRIME_SACADOR_AVALISTA,
       CASE WHEN CTC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CTC.SACADOR_AVALISTA ELSE CO.SACADOR_AVALISTA END AS SACADOR_AVALISTA,
       COALESCE(CASE WHEN CTC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CTC.SACADOR_AVALISTA_CNPJ ELSE CO.SACADOR_AVALISTA_CNPJ END, E.CNPJ) AS SACADOR_AVALISTA_CNPJ,
       CASE WHEN CTC.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CTC.BOLETO_RESPONSABILIDADE
            ELSE COALESCE(CO.BOLETO_RESPONSABILIDADE, 'B') END AS BOLETO_RESPONSABILIDADE,
       COALESCE((SELECT SUM(CASE WHEN ICB.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END
                            * COALESCE(NULLIF(REPLACE(REPLACE(IT.COMPLEMENTO, ' ', ''), ',', '.'), ''), '0')::numeric)
                   FROM KEPRA_FIN.INSTRUCAO_TITULO IT
                   JOIN KEPRA_FIN.INSTRUCAO_COBRANCA ICB ON ICB.ID_INSTRUCAO_COBRANCA = IT.ID_INSTRUCAO_COBRANCA
                  WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                    AND ICB.CAMPO_MODIFICACAO = 'A' AND ICB.TIPO_COMPLEMENTO = 'N'
                    AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.INSTRUCAO_BANCO IB
                                     WHERE IB.ID_INSTRUCAO_COBRANCA = ICB.ID_INSTRUCAO_COBRANCA
                                       AND IB.CODIGO_BANCO = T.CODIGO_BANCO AND IB.NAO_ENVIAR = 1)), 0) AS DESCONTO_ABATIMENTO
  FROM KEPRA_FIN.TITULO_RECEBER T
  JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CO'
  JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN KEPRA_FIN.CEP CEPP ON CEPP.CEP = C.CEP
  LEFT JOIN KEPRA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEPP.CODIGO_CIDADE
  LEFT JOIN KEPRA_FIN.CEP CEPC ON CEPC.CEP = C.CEP_COBRANCA
  LEFT JOIN KEPRA_FIN.CIDADE CIDC ON CIDC.CODIGO_CIDADE = CEPC.CODIGO_CIDADE
  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIS.EMPRESA ECT ON ECT.CODIGO_EMPRESA = CT.CODIGO_EMPRESA
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = COALESCE(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CTC ON CTC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN KEPRA_FIN.BANCO BCOR ON BCOR.CODIGO_BANCO = CTC.CODIGO_BANCO
  LEFT JOIN KEPRA_FIN.CARTEIRA CA ON CA.CODIGO_BANCO = T.CODIGO_BANCO AND CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA
  LEFT JOIN KEPRA_VEN.PARAMETROS KV ON KV.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN LATERAL (SELECT N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA
                       FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R
                       JOIN KEPRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
                      WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                      ORDER BY N.SEQUENCIAL_NOTA_SAIDA LIMIT 1) NS ON TRUE
  LEFT JOIN LATERAL (SELECT P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE
                       FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R
                       JOIN KEPRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
                      WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                      ORDER BY P.SEQUENCIAL_PEDIDO LIMIT 1) PED ON TRUE
  CROSS JOIN LATERAL (SELECT COALESCE(CASE :OPCAO_VALOR
                        WHEN 1 THEN KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER,
                                      CASE WHEN COALESCE(T.CODIGO_INDICE, 1) = 1 THEN LOCALTIMESTAMP(0) ELSE :DATA_BASE END)
                        WHEN 2 THEN KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)
                        ELSE T.VALOR END, 0) AS VALOR) V
 WHERE T.DATA_BAIXA IS NULL
/*CRITERIO-00(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER = ANY (ARRAY(SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 10)) /*CRITERIO-00(F)*/
/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_NOTA_SAIDA = ANY (ARRAY(SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 9)) /*CRITERIO-01(F)*/
)SQL";

// The query belongs to the list; the caller gets a plain pointer for use only. Each query lives on
// the heap, so the pointers handed out earlier stay valid when the list grows, and they end with
// the list.
db::Query* novaQuery(std::vector<std::unique_ptr<db::Query>>& dono, const char*, const QString& sql)
{
    dono.push_back(std::make_unique<db::Query>());
    dono.back()->SetSQLText(sql);
    return dono.back().get();
}

} // namespace

// In this text both criteria are active, so a title would have to satisfy the list of key 10 and
// that of key 9 at once. Whoever runs it must switch one of them off first, as AbreTitulos does.
QString SqlBoletoLaser() { return QString::fromUtf8(kSqlBoletoLaser); }

// The value comes from the row the query stands on at the moment of the call. The same object
// therefore answers for another title once the query has moved.
QString LinhaDataset::texto(const char* coluna) const
{
    return q_.FieldByName(QLatin1String(coluna)).AsString();
}

// Creates the queries without opening them and reads the settings that hold for the life of the
// window. The settings are read from the database right here, so a connection must exist before
// the window is built.
TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QWidget* parent)
    : forms::TFilter(parent)
{
    setObjectName(QStringLiteral("TF_eDocImpressaoBoleto"));
    // Some columns are computed in the SQL. VENCIMENTO_JULIANO is the three-digit day of the year
    // plus the last digit of the year: 1 February 2025 is day 32 and gives 0325. The invoice and
    // the order come from lateral joins limited to one row, the lowest sequence, so a title tied
    // to several of them is not issued twice.
    Q_Impressao_Boleto_Laser = novaQuery(consultas_, "Q_Impressao_Boleto_Laser", QString::fromUtf8(kSqlBoletoLaser));
    Q_Parametros = novaQuery(consultas_, "Q_Parametros",
                             QStringLiteral("SELECT VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, DESCONTO_ABATIMENTO_BOLETO"
                                            " FROM KEPRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Under METODO_E companies 1 and 2 issue as 3 and 4.
    Q_DadosCedente = novaQuery(
        consultas_, "Q_DadosCedente",
        QStringLiteral("SELECT RAZAO_SOCIAL AS CEDENTE, CNPJ AS CGC, ENDERECO, CEP, BAIRRO, CIDADE, UF"
                       "  FROM KEPRA_FIS.EMPRESA"
                       " WHERE CODIGO_EMPRESA = CASE WHEN (SELECT MAX(CALCULO_FATURAMENTO) FROM KEPRA.CONFIG_KEPRA) = 'METODO_E'"
                       "   THEN CASE :EMPRESA WHEN 1 THEN 3 WHEN 2 THEN 4 ELSE :EMPRESA END ELSE :EMPRESA END"));
    // Starts from DUAL with left joins, so a missing bank or account still gives a row, with a
    // null observation, and Contexto can read it without an emptiness test. An account that uses
    // its own observation replaces the bank's text even when its own is null, and only such an
    // account can switch on GERAR_OBS_PADRAO_VARIAVEIS.
    Q_Observacao_Banco = novaQuery(
        consultas_, "Q_Observacao_Banco",
        QStringLiteral("SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END"
                       "         AS OBSERVACAO_BOLETO,"
                       "       CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN COALESCE(CC.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END"
                       "         AS GERAR_OBS_PADRAO_VARIAVEIS"
                       "  FROM KEPRA.DUAL D"
                       "  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = :BANCO"
                       "  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    // Folds up to two account rows into one: each MAX over a CASE picks the value of the account
    // it names. An aggregate without GROUP BY gives exactly one row, so an account not found shows
    // as nulls. With a null correspondent account its columns stay null. POSTO_AGENCIA is not tied
    // to either account: it is the greater value of the rows found.
    Q_AgenciaBoleto = novaQuery(
        consultas_, "Q_AgenciaBoleto",
        QStringLiteral("SELECT MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE THEN AG.CODIGO_AGENCIA END) AS CODIGO_AGENCIA_DEFAULT,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE THEN AG.DIGITO_AGENCIA END) AS DIGITO_AGENCIA_DEFAULT,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE THEN CC.NUMERO_CONTA END) AS NUMERO_CONTA_DEFAULT,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE THEN CC.DIGITO_CONTA END) AS DIGITO_CONTA_DEFAULT,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE THEN CC.PREFIXO_BOLETO END) AS PREFIXO_BOLETO_DEFAULT,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE THEN AG.CODIGO_AGENCIA END) AS CODIGO_AGENCIA_CORRESPONDENTE,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE THEN AG.DIGITO_AGENCIA END) AS DIGITO_AGENCIA_CORRESPONDENTE,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE THEN CC.NUMERO_CONTA END) AS NUMERO_CONTA_CORRESPONDENTE,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE THEN CC.DIGITO_CONTA END) AS DIGITO_CONTA_CORRESPONDENTE,"
                       " MAX(CASE WHEN CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE THEN CC.PREFIXO_BOLETO END) AS PREFIXO_BOLETO_CORRESPONDENTE,"
                       " MAX(CC.POSTO_AGENCIA) AS POSTO_AGENCIA"
                       "  FROM KEPRA_FIN.CONTA_CORRENTE CC LEFT JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
                       " WHERE CC.SEQUENCIAL_CONTA_CORRENTE IN (:SEQUENCIAL_CONTA_CORRENTE, :SEQ_CONTA_CORRESPONDENTE)"));
    Q_ParametrosFinanceiro = novaQuery(
        consultas_, "Q_ParametrosFinanceiro",
        QStringLiteral("SELECT IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX"
                       "  FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Kept as the unchanged starting text, because AbreTitulos edits the query's own SQL on each
    // run.
    sql_boleto_laser = Q_Impressao_Boleto_Laser->SQLText();

    db::Query config;
    config.SetSQLText(QStringLiteral("SELECT MAX(CALCULO_FATURAMENTO) AS CALCULO_FATURAMENTO FROM KEPRA.CONFIG_KEPRA"));
    config.Open();
    // MAX gives one row even over an empty table, so the field can be read without testing for an
    // empty result.
    Metodo_Faturamento = config.FieldByName(QStringLiteral("CALCULO_FATURAMENTO")).AsString();
    Calculo_Mora = ConfigKepra(QStringLiteral("calculo_mora")).toString();
    Calculo_Multa = ConfigKepra(QStringLiteral("calculo_multa")).toString();
    // Only the action open opens the file; any other action prints it.
    lancador = [](const QString& acao, const QString& caminho) {
        return acao == QLatin1String("open") ? AbreArquivo(caminho) : ImprimeArquivo(caminho);
    };
}

TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

// The callers have no return after this call: they count on control not coming back. Under the
// title window it leaves with an exception that carries the message; otherwise the user sees the
// message first and the run is then aborted without a second one.
void TF_eDocImpressaoBoleto::Recusa(const QString& mensagem)
{
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Error(mensagem);
    MessageDlg(mensagem, MsgType::Error, mbOK);
    SilentAbort();
}

// Opens the titles, checks the first one, opens the company parameters and then handles each title
// in turn: a boleto already kept is reused, else GeraBoletoTitulo makes one. Each new boleto is
// committed on its own, so those made before a refusal or an exception stay recorded. The answer
// is false when a notification of a reused boleto failed or the hand-over answered false.
bool TF_eDocImpressaoBoleto::GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor,
                                         const QDate& DataBase, const QString& Justificativa, bool regerar,
                                         bool Enviar, bool SomenteLinhaDigitavel)
{
    // GeraBoletoTitulo refuses a title while this flag is true, so a divergence found in an
    // earlier run must not carry over.
    VDivergenciaHomologacao = false;
    // Kept in a member because GeraBoletoTitulo needs it for Contexto and does not receive it as
    // an argument.
    opcaoValor_ = OpcaoValor;
    AbreTitulos(OpcaoValor, DataBase);
    db::Query& q = *Q_Impressao_Boleto_Laser;
    if (q.IsEmpty())
        Recusa(QStringLiteral("Não há boletos a serem impressos!"));
    // These steps read the row the query stands on, so they must run while it is still on the
    // first title, before the loops below move it.
    VerificaPrimeiroTitulo();
    VerificaJuncaoPdf();
    AbreParametros();

    // The keys are collected in a pass of their own, so that a run cut short can name the titles
    // it did not reach. The loop below removes one key for each finished title, hence the head of
    // the list is the title being handled.
    titulosRestantes_.clear();
    for (q.First(); !q.Eof(); q.Next())
        titulosRestantes_ << q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsString();

    bool resultado = true;
    bool entregar = false;
    QStringList boletos;
    // The first pass left the query at its end, so it has to go back to the first row.
    for (q.First(); !q.Eof(); q.Next()) {
        LinhaDataset linha(q);
        // The SQL turns a null status into A, so only a status set to something else refuses. A
        // request for the typeable line alone is let through whatever the status.
        if (linha.texto("SITUACAO_APROVACAO") != QLatin1String("A") && !SomenteLinhaDigitavel)
            Recusa(QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de "
                                  "Saída não autorizada!"));
        entregar = true;
        // These are filled only when a boleto is generated. Cleared here, they cannot show the
        // previous title's data beside a boleto that was merely loaded.
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        const double titulo = linha.texto("SEQUENCIAL_TITULO_RECEBER").toDouble();
        const bool temAutorizacao = !linha.vazio("SUPPLIER_CODIGO_AUTORIZACAO");
        // A title with a supplier authorization code keeps its boleto: with regerar true and a
        // code present this is false, and the stored PDF is looked up as usual. If none is found,
        // a boleto is generated all the same.
        const bool regenera = regerar && !temAutorizacao;
        QString caminho;
        if (!regenera)
            caminho = carregarBoleto(titulo);
        if (!caminho.isEmpty()) {
            // A reused boleto is notified again only for operation N. The overload without a path
            // is used, so the notification loads the stored file by itself.
            if (Operacao == QLatin1String("N")) {
                // Any failed notification makes the run false.
                if (!GerarNotificacaoEnvioBoleto(titulo, Enviar)) {
                    entregar = false;
                    resultado = false;
                }
            }
        } else {
            // This path needs no test of the notification: GeraBoletoTitulo raises when it cannot
            // be recorded.
            caminho = GeraBoletoTitulo(Origem, Justificativa, Enviar);
        }
        if (!caminho.isEmpty())
            boletos << caminho;
        // Must stay the last step of the iteration: until here the title still counts as
        // unfinished, and EncerraPeloComponente relies on finding it at the head.
        titulosRestantes_.removeFirst();
    }
    // The hand-over's own answer becomes the result only when every notification went well. After
    // a failed one the second branch can still hand over the PDFs, but its answer is dropped so
    // that the run stays false.
    if (entregar && resultado)
        resultado = ImprimeBoletosGerados(boletos);
    else if (entregar && !boletos.isEmpty())
        ImprimeBoletosGerados(boletos);
    return resultado;
}

// Step 1: the designed SQL restored, the titles of key 10 on, the invoices
// of key 9 off, ordered by title.
void TF_eDocImpressaoBoleto::AbreTitulos(int OpcaoValor, const QDate& DataBase)
{
    db::Query& q = *Q_Impressao_Boleto_Laser;
    q.Close();
    // The previous run left its switched criteria and its ORDER BY line in the text. Without this
    // reset a second run would add a second ORDER BY and the statement would be invalid.
    q.SetSQLText(sql_boleto_laser);
    AlternaTrechosSQL(q, {QStringLiteral("CRITERIO-00")}, true);
    AlternaTrechosSQL(q, {QStringLiteral("CRITERIO-01")}, false);
    q.SQL() << QStringLiteral(" ORDER BY t.sequencial_titulo_receber ");
    q.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(QDateTime(DataBase, QTime(0, 0)));
    // Option 1 takes the open value, 2 the value updated to the base date, which is then also
    // printed as the due date, and any other the title's own VALOR. The discount follows the
    // chosen value, the fine does not: with VALOR 1000.00, an open value of 600.00, a discount of
    // 5 and a fine of 2 percent, option 1 gives a discount of 30.00 and a fine of 20.00.
    q.ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(OpcaoValor);
    q.Open();
}

// Step 3: only the first row, and only without a supplier authorization code.
void TF_eDocImpressaoBoleto::VerificaPrimeiroTitulo()
{
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    if (!linha.vazio("SUPPLIER_CODIGO_AUTORIZACAO"))
        return;
    if (linha.texto("CODIGO_BANCO").isEmpty())
        Recusa(QStringLiteral("O título referente a nota ") + linha.texto("NOTA_SAIDA")
               + QStringLiteral(" não esta relacionado a nenhum banco!"));
    // Despite its name, the column holds the number of the title's own account when it has one,
    // else that of the bank's default account. It is empty only when neither supplies a number.
    if (linha.texto("CONTA_CORRENTE_DEFAULT").isEmpty())
        Recusa(QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
}

// Step 4: the merge is linked in (qpdf), so DLLCarregavel answers true and
// nothing is installed; the check stays so that a build without it says so.
void TF_eDocImpressaoBoleto::VerificaJuncaoPdf()
{
    // Both libraries must answer; if one does not, the installation is tried.
    if (DLLCarregavel(QStringLiteral("PDFSplitMerge.DLL")) && DLLCarregavel(QStringLiteral("pdfkit.dll")))
        return;
    const QString mensagem = QStringLiteral(
        "É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ");
    // Only an exception from the installation is reported. Under the title window it ends the run;
    // otherwise the message is shown and the run continues.
    try {
        InstalaPDFSplitMerge(false);
    } catch (const std::exception&) {
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Error(mensagem);
        MessageDlg(mensagem, MsgType::Error, mbOK);
    }
}

// Step 5: the first row's company parameters serve the whole run.
void TF_eDocImpressaoBoleto::AbreParametros()
{
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    for (db::Query* q : {Q_ParametrosFinanceiro, Q_Parametros}) {
        q->Close();
        // Title rows of other companies do not reopen these queries, so VALOR_MINIMO_BOLETO, the
        // discount setting and the others are those of the first title's company.
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsString(linha.texto("CODIGO_EMPRESA"));
        q->Open();
    }
    Q_DadosCedente->Close();
    // A company that is empty or no number becomes 0. If no company row is found, Contexto leaves
    // the beneficiary fields empty.
    Q_DadosCedente->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(linha.inteiro("EMPRESA_LOCAL").value_or(0));
    Q_DadosCedente->Open();
}

// G1: the agency rows of the title's account and correspondent account.
void TF_eDocImpressaoBoleto::AbreAgencia()
{
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    // Contexto reads this query without opening it, so this must run for each title before
    // Contexto; otherwise the boleto would carry the agency of the title before.
    Q_AgenciaBoleto->Close();
    Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsString(linha.texto("SEQ_CONTA_CORRENTE_DEFAULT"));
    Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).SetAsString(linha.texto("SEQ_CONTA_CORRESPONDENTE"));
    Q_AgenciaBoleto->Open();
}

// G2: the package numbers the title in a unit of its own, then the number is
// read back.
void TF_eDocImpressaoBoleto::GeraNossoNumero()
{
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    const QString titulo = linha.texto("SEQUENCIAL_TITULO_RECEBER");
    {
        // The inner block limits the life of the unit, so the numbering is finished before the
        // number is read back. Once committed it is independent of what follows: if the approval
        // check, the PDF or the record fails later, the title keeps its number.
        db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_nosso_numero"));
        db::Query q;
        q.SetSQLText(QStringLiteral("BEGIN kepra_fin.pkg_titulo_receber.geranossonumero("
                                    "p_sequencial_titulo_receber => :p_sequencial_titulo_receber); END;"));
        q.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsString(titulo);
        q.ExecSQL();
        unidade.commit();
    }
    // The package call returns nothing to this code, so the number is fetched from the title
    // itself. A null column becomes an empty text.
    const QVariant numero = BuscaValor(QStringLiteral("KEPRA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                       QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo);
    NumeroBoletoTitulo = numero.isNull() ? QString() : numero.toString();
}

// G3: the range of the correspondent bank's account, else of the title's.
void TF_eDocImpressaoBoleto::VerificaFaixa()
{
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    // This runs after GeraNossoNumero has committed, so the counter is read as it stands after
    // this title was numbered. Bank and account are switched together, because LeFaixaNossoNumero
    // finds a row only when the account belongs to the bank.
    const bool correspondente = !linha.vazio("BANCO_CORRESPONDENTE");
    VerificaFaixaNossoNumero(correspondente ? linha.texto("BANCO_CORRESPONDENTE") : linha.texto("CODIGO_BANCO"),
                             correspondente ? linha.texto("SEQ_CONTA_CORRESPONDENTE")
                                            : linha.texto("SEQ_CONTA_CORRENTE_DEFAULT"));
}

// Gathers what PreencheBoleto needs besides the title row. It expects AbreParametros, AbreAgencia
// and GeraNossoNumero to have run for the current title; only the observation query is opened
// here. The method is const, yet it does reopen that query.
ContextoEmissao TF_eDocImpressaoBoleto::Contexto(int opcaoValor) const
{
    ContextoEmissao c;
    c.metodoFaturamento = Metodo_Faturamento;
    c.calculoMora = Calculo_Mora;
    c.opcaoValor = opcaoValor;
    if (!Q_Parametros->IsEmpty())
        c.descontoAbatimentoBoleto = Q_Parametros->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO")).AsInteger();
    // Left unset without a parameter row, so that PreencheBoleto can tell a missing row from a
    // stored 0. The discount setting above makes no such difference and stays 0.
    if (!Q_ParametrosFinanceiro->IsEmpty())
        c.imprimeComprovanteEntrega = Q_ParametrosFinanceiro->FieldByName(QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA")).AsInteger();
    if (!Q_DadosCedente->IsEmpty()) {
        LinhaDataset d(*Q_DadosCedente);
        c.cedente = d.texto("CEDENTE");
        c.cgcCedente = d.texto("CGC");
        c.enderecoCedente = d.texto("ENDERECO");
        c.cepCedente = d.texto("CEP");
        c.bairroCedente = d.texto("BAIRRO");
        c.cidadeCedente = d.texto("CIDADE");
        c.ufCedente = d.texto("UF");
    }
    // No emptiness test is needed here: the query is an aggregate and has one row even when no
    // account was found.
    LinhaDataset a(*Q_AgenciaBoleto);
    c.codigoAgenciaDefault = a.texto("CODIGO_AGENCIA_DEFAULT");
    c.digitoAgenciaDefault = a.texto("DIGITO_AGENCIA_DEFAULT");
    c.codigoAgenciaCorrespondente = a.texto("CODIGO_AGENCIA_CORRESPONDENTE");
    c.digitoAgenciaCorrespondente = a.texto("DIGITO_AGENCIA_CORRESPONDENTE");
    c.numeroContaCorrespondente = a.texto("NUMERO_CONTA_CORRESPONDENTE");
    c.digitoContaCorrespondente = a.texto("DIGITO_CONTA_CORRESPONDENTE");
    c.postoAgencia = a.texto("POSTO_AGENCIA");

    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    // Reopened for every title, since bank and account can change from one to the next. With a
    // correspondent bank the observation is that bank's, while the account remains the title's own
    // or default one.
    Q_Observacao_Banco->Close();
    Q_Observacao_Banco->ParamByName(QStringLiteral("BANCO"))
        .SetAsString(linha.vazio("BANCO_CORRESPONDENTE") ? linha.texto("CODIGO_BANCO") : linha.texto("BANCO_CORRESPONDENTE"));
    Q_Observacao_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsString(linha.texto("SEQ_CONTA_CORRENTE_DEFAULT"));
    Q_Observacao_Banco->Open();
    // A null observation leaves the optional unset, which keeps it distinct from an observation
    // that exists but is empty.
    auto& obs = Q_Observacao_Banco->FieldByName(QStringLiteral("OBSERVACAO_BOLETO"));
    if (!obs.IsNull())
        c.observacaoBoleto = obs.AsString();
    c.gerarObsPadraoVariaveis = Q_Observacao_Banco->FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS")).AsInteger();
    c.numeroBoletoTitulo = NumeroBoletoTitulo;
    // A clock set from outside replaces the system time, which makes the dates of a boleto
    // repeatable.
    c.agora = relogio ? relogio() : QDateTime::currentDateTime();
    return c;
}

// G4 ends the run after the component printed: the titles after it get no
// boleto, and the user is told which.
void TF_eDocImpressaoBoleto::EncerraPeloComponente()
{
    // The current title was printed by the component, so it leaves the list before the list is
    // shown. With 11, 12 and 13 pending and 11 just printed, the message names 12 and 13. After
    // the last title the list is empty and no message appears.
    titulosRestantes_.removeFirst();
    if (!titulosRestantes_.isEmpty()) {
        QStringList chaves;
        for (const QVariant& v : titulosRestantes_)
            chaves << v.toString();
        MessageDlg(QStringLiteral("Geração encerrada pelo componente de boletos; não foram gerados os boletos dos títulos ")
                       + chaves.join(QStringLiteral(", ")) + QStringLiteral("."),
                   MsgType::Warning, mbOK);
    }
    // Ends the whole run, so neither the removal at the end of the loop nor the hand-over in
    // GerarBoleto is reached.
    SilentAbort();
}

// G1 to G9 of one title; answers the new PDF's path.
QString TF_eDocImpressaoBoleto::GeraBoletoTitulo(const QString& Origem, const QString& Justificativa, bool Enviar)
{
    LinhaDataset linha(*Q_Impressao_Boleto_Laser);
    // The order matters: the agency and the number must be in place before Contexto collects them,
    // and the range check reads the counter after the numbering.
    AbreAgencia();
    GeraNossoNumero();
    VerificaFaixa();
    if (linha.inteiro("UTILIZA_COBREBEMX").value_or(0) == 1) {
        // For bank 104 the component gets the number without its first character: 24123 becomes
        // 4123. Only the copy in memory changes; the number stored with the title stays whole.
        if (linha.texto("CODIGO_BANCO") == QLatin1String("104"))
            NumeroBoletoTitulo.remove(0, 1);
        ImprimeBoletoCobreBemX();
        // Does not come back, so everything below concerns only titles printed by the built-in
        // engine.
        EncerraPeloComponente();
    }
    // Kept in a member, so the content of the last boleto remains available after this method, for
    // the steps below and for whoever looks at the window.
    ultimoConteudo = PreencheBoleto(linha, Contexto(opcaoValor_));
    V_DadosAgenciaBoleto = ultimoConteudo.dadosAgenciaBoleto;
    V_PostoAgencia = ultimoConteudo.postoAgencia;
    V_ObservacaoBoleto = ultimoConteudo.observacaoBoleto;
    ObservacaoValorAbatimento = ultimoConteudo.flags.valorAbatimento;
    ObservacaoDiasProtesto = ultimoConteudo.flags.diasProtesto;
    // Gives the engine the same clock that Contexto used, so both agree on the date. It must be
    // set before the first use of the title, which is the typeable line below. The lambda holds
    // its own copy of the function, so changing relogio later does not affect this title.
    if (relogio) {
        auto r = relogio;
        ultimoConteudo.titulo.setRelogioHora(r);
        ultimoConteudo.titulo.setRelogio([r] { return r().date(); });
    }
    const QString linhaDigitavel = ultimoConteudo.titulo.CodigoBarra().LinhaDigitavel();

    // The check stands before GerarPDF, so a refused title leaves neither a file nor a boleto
    // record. The number given by GeraNossoNumero is already committed and remains.
    VerificaHomologacao();
    if (VDivergenciaHomologacao) {
        const QString recusa = QStringLiteral(
            "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
        Recusa(recusa);
    }

    QStringList mensagem;
    // The file is written before the unit opens, because the record and the notification both need
    // its path. From here on a failure has to remove it.
    const QString caminho = ultimoConteudo.titulo.GerarPDF(QStringLiteral("X"), Origem, mensagem);
    // G8 and G9 are one unit: the record, the typeable line and the
    // notification stay together or not at all, and the PDF goes with them.
    try {
        db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_boleto_titulo"));
        GravaBoletoTitulo(Origem, Justificativa, caminho, mensagem, linhaDigitavel);
        // A false answer would let the unit commit a boleto whose client was never notified.
        // Raising instead sends it to the handler: with Enviar set, a company that sends boleto
        // e-mails and a client without an FI address, the title ends with no record and no PDF.
        if (!GerarNotificacaoEnvioBoleto(linha.texto("SEQUENCIAL_TITULO_RECEBER").toDouble(), caminho, Enviar))
            throw Error(QStringLiteral("Não foi possível registrar a notificação do boleto do título %1.")
                            .arg(linha.texto("SEQUENCIAL_TITULO_RECEBER")));
        unidade.commit();
    } catch (...) {
        // By the time this handler runs, unwinding has already destroyed the unit without a
        // commit. A failure of the commit itself arrives here too. The file is not part of the
        // database unit, so it is deleted by hand, and the exception then goes on and ends the
        // run.
        QFile::remove(caminho);
        throw;
    }
    return caminho;
}

} // namespace kf::boleto_issuing
