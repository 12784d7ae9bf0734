// The receipt history of the receivable-title detail window: Q_Baixa's five
// sources, the total received, the summary by currency (Q_Resumo), the
// currency panels and the page-change rule that zeroes the quotation of a
// paid title. The statements live here; the tab's controls are built in
// detalhe_abas.cpp.
#include "receivables/detalhe_abas.h"

#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "receivables/detalhe_comum.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QLabel>

namespace kf::receivables {

using detalhe::campo;
using detalhe::s;
using detalhe::valorExibido;

namespace {

// The five sources, ordered by DATA and BANCO (the invoice receipts and
// those awaiting approval share one branch). Every occurrence of :CHAVE is
// the title's key; :CONTROLA_LUCRO_PERDA limits the invoice receipts counted
// in the total to the types "D" and "F" when it is 0. Null columns of a
// source are typed, so the union's columns keep the first source's types.
const char* const kSqlBaixa = R"(SELECT /*PRG #4050*/ B.*,
       NVL((SELECT SUM(R.VALOR_LIQUIDO) FROM KEPRA_FIN.RECEBIMENTO_TITULO R
             WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE), 0)
     + NVL((SELECT SUM(NVL(F.VALOR_LIQUIDO, 0)) FROM KEPRA_FIN.RECEBIMENTO_FATURA F
              JOIN KEPRA_FIN.TIPO_BAIXA TF ON TF.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
             WHERE F.SEQUENCIAL_TITULO_RECEBER = :CHAVE
               AND (:CONTROLA_LUCRO_PERDA <> 0 OR TF.TIPO IN ('D', 'F'))), 0)
     + NVL((SELECT SUM(C.VALOR_LIQUIDO) FROM KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE C
             WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE), 0) VALOR_RECEBIDO
  FROM (
SELECT R.DATA, R.CODIGO_TIPO_BAIXA TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30) DESCRICAO_BAIXA,
       SUBSTR(M.CODIGO_ESPECIE_MOVIMENTO, 1, 3) ESPECIE, NVL(M.DOCUMENTO, '0') DOCUMENTO,
       NVL(M.DATA, R.DATA) DATA_LIQUIDACAO, NVL(CC.CODIGO_BANCO, 0) BANCO, A.CODIGO_AGENCIA AGENCIA,
       NVL(CC.NUMERO_CONTA, '0') CONTA, R.USUARIO, R.DATA_CRIACAO, R.VALOR_BRUTO VALOR,
       NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS, NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS,
       R.VALOR_LIQUIDO, KEPRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO) ID_TRANSACAO_LIQUIDACAO,
       I.CIFRA, R.VALOR_COTACAO, R.NUMERO_COMPROVANTE_RETENCAO, CAST(NULL AS DATE) DATA_PAGAMENTO,
       CAST(NULL AS VARCHAR(30)) NUMERO_FATURA, CAST(' ' AS VARCHAR(240)) OBSERVACAO, 'Aprovação' SITUACAO
  FROM KEPRA_FIN.RECEBIMENTO_TITULO R
  LEFT JOIN KEPRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT JOIN KEPRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = R.MOEDA_RECEBIMENTO
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE
UNION ALL
SELECT C.DATA, C.CODIGO_TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30), 'PRE', TO_CHAR(CP.NUMERO_CHEQUE),
       CAST(NULL AS TIMESTAMP), NVL(CP.CODIGO_BANCO, 0), AG.CODIGO_AGENCIA, NVL(CC.NUMERO_CONTA, '0'), C.USUARIO,
       C.DATA_CRIACAO, C.VALOR_BRUTO, NVL(C.ACRESCIMO1, 0) + NVL(C.ACRESCIMO2, 0),
       NVL(C.DESCONTO1, 0) + NVL(C.DESCONTO2, 0), C.VALOR_LIQUIDO,
       (SELECT MAX(TT.ID_TRANSACAO_LIQUIDACAO) FROM KEPRA_FIN.TRANSACAO_BAIXAS_EFETUADAS BE
          JOIN KEPRA_FIN.TRANSACAO_TIPO_BAIXA TT ON TT.ID_TRANSACAO_TIPO_BAIXA = BE.ID_TRANSACAO_TIPO_BAIXA
         WHERE BE.SEQUENCIAL_CHEQUE_PRE = CP.SEQUENCIAL_CHEQUE_PRE),
       I.CIFRA, C.VALOR_COTACAO, C.NUMERO_COMPROVANTE_RETENCAO, CAST(NULL AS DATE), CAST(NULL AS VARCHAR(30)),
       CAST(' ' AS VARCHAR(240)), 'Aprovação'
  FROM KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE C
  LEFT JOIN KEPRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = C.CODIGO_TIPO_BAIXA
  LEFT JOIN KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = C.ID_RECEBIMENTO_TITULO_CHEQUE
  LEFT JOIN KEPRA_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE
  LEFT JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CP.SEQUENCIAL_AGENCIA
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = CP.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = C.MOEDA_RECEBIMENTO
 WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE
UNION ALL
SELECT F.DATA, F.CODIGO_TIPO_BAIXA, SUBSTR(TB.DESCRICAO, 1, 30), 'FAT', T.NUMERO_TITULO, CAST(NULL AS TIMESTAMP), 0,
       CAST(NULL AS VARCHAR(10)), '0', F.USUARIO, F.DATA_CRIACAO, F.VALOR_BRUTO,
       NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0), NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0), F.VALOR_LIQUIDO,
       KEPRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       (SELECT IX.CIFRA FROM KEPRA_FIN.INDICE IX
         WHERE IX.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE = K.MOEDA_ESTRANGEIRA1 OR T.CODIGO_INDICE = K.MOEDA_ESTRANGEIRA2
                                       THEN T.CODIGO_INDICE ELSE K.MOEDA_NACIONAL END),
       F.VALOR_COTACAO, F.NUMERO_COMPROVANTE_RETENCAO, F.DATA_PAGAMENTO, F.NUMERO_FATURA,
       CAST(SUBSTR(F.OBSERVACAO, 1, 240) AS VARCHAR(240)), F.SITUACAO
  FROM (SELECT DATA, CODIGO_TIPO_BAIXA, USUARIO, DATA_CRIACAO, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1,
               DESCONTO2, VALOR_LIQUIDO, VALOR_COTACAO, NUMERO_COMPROVANTE_RETENCAO, DATA_PAGAMENTO, NUMERO_FATURA,
               OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, 'Aprovação' SITUACAO
          FROM KEPRA_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE
        UNION ALL
        SELECT DATA, CODIGO_TIPO_BAIXA, USUARIO, DATA_CRIACAO, VALOR_BRUTO, ACRESCIMO1, ACRESCIMO2, DESCONTO1,
               DESCONTO2, VALOR_LIQUIDO, VALOR_COTACAO, NUMERO_COMPROVANTE_RETENCAO, DATA_PAGAMENTO, NUMERO_FATURA,
               OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, 'Aguardando Aprovação'
          FROM KEPRA_GER.RECEBIMENTO_FATURA_WF WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE AND SITUACAO = 'P') F
  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN KEPRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
  LEFT JOIN KEPRA.CONFIG_KEPRA K ON 1 = 1
UNION ALL
SELECT T.DATA_BAIXA, CAST(NULL AS NUMERIC), CAST(NULL AS VARCHAR(30)), 'BAI', T.NUMERO_TITULO, CAST(NULL AS TIMESTAMP), 0,
       CAST(NULL AS VARCHAR(10)), '0', T.USUARIO_BAIXA, CAST(NULL AS TIMESTAMP), T.VALOR, 0, 0, T.VALOR_RECEBIDO,
       CAST(NULL AS NUMERIC), I.CIFRA, 0, CAST(NULL AS VARCHAR(50)), CAST(NULL AS DATE), CAST(NULL AS VARCHAR(30)),
       CAST(' ' AS VARCHAR(240)), 'Aprovação'
  FROM KEPRA_FIN.TITULO_RECEBER T
  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND T.DATA_BAIXA IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE X
                    WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
) B
/* Clausula ORDER BY */
ORDER BY B.DATA, B.BANCO)";

// The summary by currency: one row over the four receipt sources (receipts,
// cheque receipts, invoice receipts with and without an exchange-contract
// movement). FONTE tells the sources apart; MOEDA is the receipt currency,
// or the title's for invoice receipts.
const char* const kSqlResumo = R"(SELECT /*PRG #4050*/ X.CONTA_MOEDA_INTERNACIONAL, X.N VALOR_LIQUIDO_N,
       CASE WHEN X.CONTA_MOEDA_INTERNACIONAL = 0 AND X.E1 <> 0 THEN X.E1 ELSE X.I1 END VALOR_LIQUIDO_E1,
       CASE WHEN X.CONTA_MOEDA_INTERNACIONAL = 0 AND X.E2 <> 0 THEN X.E2 ELSE X.I2 END VALOR_LIQUIDO_E2,
       X.D VALOR_LIQUIDO_DOLAR
  FROM (
SELECT NVL(K.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL,
       NVL(SUM(CASE
             WHEN S.FONTE = 'RT' THEN CASE WHEN S.MOEDA = K.MOEDA_NACIONAL THEN S.VL ELSE 0 END
             WHEN S.FONTE = 'CH' THEN CASE WHEN S.MOEDA = K.MOEDA_ESTRANGEIRA1 OR S.MOEDA = K.MOEDA_ESTRANGEIRA2
                                           THEN 0 ELSE S.VL END
             WHEN S.FONTE = 'FM' AND (S.MOEDA IS NULL OR S.MOEDA <> K.MOEDA_NACIONAL) THEN ROUND(S.VM * S.TX, 2)
             WHEN S.MOEDA = K.MOEDA_ESTRANGEIRA1 OR S.MOEDA = K.MOEDA_ESTRANGEIRA2 THEN 0
             ELSE S.VL END), 0) N,
       NVL(SUM(CASE WHEN S.MOEDA = K.MOEDA_ESTRANGEIRA1 THEN S.VL ELSE 0 END), 0) E1,
       NVL(SUM(CASE WHEN S.MOEDA = K.MOEDA_ESTRANGEIRA2 THEN S.VL ELSE 0 END), 0) E2,
       NVL(SUM(CASE WHEN S.FONTE = 'RT' AND S.MOEDA = :MOEDA_INTERNACIONAL1 THEN S.VL ELSE 0 END), 0) I1,
       NVL(SUM(CASE WHEN S.FONTE = 'RT' AND S.MOEDA = :MOEDA_INTERNACIONAL2 THEN S.VL ELSE 0 END), 0) I2,
       NVL(SUM(CASE
             WHEN S.FONTE = 'RT' THEN CASE WHEN S.MOEDA = K.MOEDA_NACIONAL THEN S.VL ELSE 0 END
             WHEN S.MOEDA = K.MOEDA_ESTRANGEIRA1 OR S.MOEDA = K.MOEDA_ESTRANGEIRA2 THEN 0
             WHEN S.FONTE = 'CH' OR NVL(S.MOEDA, 1) = 1 THEN S.VL
             WHEN S.FONTE = 'FM' THEN S.VM
             ELSE ROUND(S.VL / NULLIF(S.VC, 0), 2) END), 0) D
  FROM KEPRA.CONFIG_KEPRA K
  LEFT JOIN (
SELECT 'RT' FONTE, R.MOEDA_RECEBIMENTO MOEDA, NVL(R.VALOR_LIQUIDO, 0) VL, 0 VM, 0 TX, R.VALOR_COTACAO VC
  FROM KEPRA_FIN.RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE
UNION ALL
SELECT 'CH', C.MOEDA_RECEBIMENTO, NVL(C.VALOR_LIQUIDO, 0), 0, 0, C.VALOR_COTACAO
  FROM KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE C WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE
UNION ALL
SELECT CASE WHEN F.ID_MOVIMENTO_CONTRATO_CAMBIO IS NULL THEN 'FS' ELSE 'FM' END, T.CODIGO_INDICE,
       NVL(F.VALOR_LIQUIDO, 0), NVL(MC.VALOR, 0), NVL(MC.TAXA_CONVERSAO, 0), F.VALOR_COTACAO
  FROM KEPRA_FIN.RECEBIMENTO_FATURA F
  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = F.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN KEPRA_FIN.MOVIMENTO_CONTRATO_CAMBIO MC ON MC.ID_MOVIMENTO_CONTRATO_CAMBIO = F.ID_MOVIMENTO_CONTRATO_CAMBIO
 WHERE F.SEQUENCIAL_TITULO_RECEBER = :CHAVE
  ) S ON 1 = 1
 GROUP BY NVL(K.CONTA_MOEDA_INTERNACIONAL, 0)
) X)";

} // namespace

// Neither statement is opened here. Q_Baixa already belongs to the window and only gets its text,
// while Q_Resumo is created in this method. It therefore has to run before AbreResumo, Resumo or
// anything that calls them, because they use the Q_Resumo pointer without testing it.
void AbasDoDetalhe::preparaConsultas()
{
    // The hook below supplies CONTROLA_LUCRO_PERDA only, so :CHAVE must be bound separately before
    // Q_Baixa is opened. Receipts awaiting approval appear among the rows, but the total reads
    // RECEBIMENTO_FATURA and not its _WF table, so a pending 50.00 is listed without raising
    // VALOR_RECEBIDO.
    janela_.Q_Baixa->SetSQLText(s(kSqlBaixa));
    // The parameters beside the key, bound before each open.
    janela_.Q_Baixa->BeforeOpen = [](db::Dataset& d) {
        // The hook receives the base Dataset, and parameters exist only on Query. The cast relies
        // on this lambda being attached to Q_Baixa and nothing else; do not reuse it on another
        // kind of dataset.
        static_cast<db::Query&>(d)
            .ParamByName(s("CONTROLA_LUCRO_PERDA"))
            .SetAsInteger(ConfigKepra(s("CONTROLA_LUCRO_PERDA")).toInt());
    };
    // The statement starts from the configuration row and left-joins the receipts, so a title
    // without receipts still yields a row, with every sum turned from null into 0.
    Q_Resumo = janela_.CreateDataset<db::Query>(s("Q_Resumo"));
    Q_Resumo->SetSQLText(s(kSqlResumo));
}

// Works in two passes: a small query finds which currencies the title was received in, then those
// become parameters of Q_Resumo, which is reopened and shown on the labels. Call it again after
// the title or its receipts change, because Resumo only reads what the last opening left.
void AbasDoDetalhe::AbreResumo()
{
    // The title's first two receipt currencies other than the national one,
    // in bank-movement order (-1, no currency, when there are fewer).
    db::Query moedas;
    // The comparison with the national currency also drops receipts whose currency is null, since
    // null never satisfies <>. The sort decides which currency takes the first slot and which the
    // second.
    moedas.SetSQLText(s("SELECT R.MOEDA_RECEBIMENTO FROM KEPRA_FIN.RECEBIMENTO_TITULO R, KEPRA.CONFIG_KEPRA K\n"
                        " WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND R.MOEDA_RECEBIMENTO <> K.MOEDA_NACIONAL\n"
                        " ORDER BY R.SEQUENCIAL_MOVIMENTO_BANCARIO"));
    moedas.ParamByName(s("CHAVE")).SetAsInteger(chave());
    moedas.Open();
    QList<qint64> outras;
    // Repeated currencies are skipped and the loop stops at two different ones. Receipts in
    // currencies 3, 3, 5 and 7 give the list 3, 5: the second 3 is already there, 5 fills the
    // list, and 7 is not read.
    for (moedas.First(); !moedas.Eof() && outras.size() < 2; moedas.Next()) {
        const qint64 m = moedas.Fields(0).AsLargeInt();
        if (!outras.contains(m))
            outras << m;
    }
    // Closed before the parameters change, so that the opening below runs the statement for this
    // title instead of keeping the rows of the previous one.
    Q_Resumo->Close();
    Q_Resumo->ParamByName(s("CHAVE")).SetAsInteger(chave());
    // QList::value returns its second argument past the end of the list. With the single currency
    // 3 the parameters become 3 and -1; with no foreign receipt both are -1, and the sums that
    // depend on them come to 0.
    Q_Resumo->ParamByName(s("MOEDA_INTERNACIONAL1")).SetAsInteger(outras.value(0, -1));
    Q_Resumo->ParamByName(s("MOEDA_INTERNACIONAL2")).SetAsInteger(outras.value(1, -1));
    Q_Resumo->Open();
    // Has to follow the opening, because the labels take the received amounts from Q_Resumo's
    // current row.
    atualizaResumo();
}

// Reads the row that is already loaded and runs no query. While Q_Resumo is closed or empty the
// result is all zeros, so a caller cannot tell "nothing received" from "not opened yet";
// AbreResumo must come first where that difference matters.
ResumoRecebimento AbasDoDetalhe::Resumo() const
{
    ResumoRecebimento r;
    if (!Q_Resumo->Active() || Q_Resumo->IsEmpty())
        return r;
    // Cents keep later tests such as "greater than 0" and sums exact: 1234.56 arrives as 123456,
    // with no binary fraction left over.
    r.nacional = Q_Resumo->FieldByName(s("VALOR_LIQUIDO_N")).AsCents();
    r.estrangeira1 = Q_Resumo->FieldByName(s("VALOR_LIQUIDO_E1")).AsCents();
    r.estrangeira2 = Q_Resumo->FieldByName(s("VALOR_LIQUIDO_E2")).AsCents();
    r.dolar = Q_Resumo->FieldByName(s("VALOR_LIQUIDO_DOLAR")).AsCents();
    return r;
}

// Combines two sources: the received amounts come from the summary, the others from the title's
// own row. It writes nothing to the row, so it can run in any dataset state.
void AbasDoDetalhe::atualizaResumo()
{
    db::Dataset& t = titulo();
    // The caption is the key to the label. A caption that the panel does not have gives null and
    // is passed over silently, so renaming one there without changing it here leaves its value
    // without updates and raises no error.
    const auto mostra = [&](const char* legenda, qint64 centavos) {
        if (QLabel* l = ValorResumo(s(legenda)))
            l->setText(valorExibido(centavos));
    };
    // A column that the title's dataset lacks counts as 0 instead of raising an error, so the
    // panel can be filled from a list that selects fewer columns.
    const auto doTitulo = [&](const char* coluna) {
        db::Field* f = t.FindField(QLatin1String(coluna));
        return f ? f->AsCents() : 0;
    };
    const ResumoRecebimento r = Resumo();
    mostra("Original", doTitulo("VALOR_CONVERTIDO"));
    mostra("Em Aberto", doTitulo("VALOR_ABERTO"));
    mostra("Atualizado", doTitulo("VALOR_ATUALIZADO"));
    mostra("Liquidado", r.nacional);
    mostra("Cotação", doTitulo("VALOR_CAMBIO"));
    mostra("Original (Moeda)", doTitulo("VALOR_TOTAL_CONVERTIDO"));
    mostra("Atualizado (Moeda)", doTitulo("VALOR_ATUALIZADO_DOLAR"));
    mostra("Em Aberto (Moeda)", doTitulo("VALOR_ABERTO_DOLAR"));
    mostra("Liquidado (Moeda)", r.estrangeira1 + r.estrangeira2);
}

// The national panel shares its strip with the quotation and foreign panels: it shrinks when they
// appear and takes their room when they go. The window's method of the same name calls this one
// and also switches LabelCifra, so call that one to keep the symbol in step.
void AbasDoDetalhe::MostraPaineisMoeda(bool visivel)
{
    pCotacao->setVisible(visivel);
    pMoedaEstrangeira->setVisible(visivel);
    if (visivel) {
        // Each raise puts its widget above its siblings, so the order of the list matters:
        // pMoedaNacional is raised last and ends on top.
        for (QWidget* p : {pCotacao, pMoedaEstrangeira, pMoedaNacional})
            p->raise();
        // Only x is fixed; each panel keeps its own y. The national panel runs from 185 for 409
        // pixels and ends at 594, which leaves 8 pixels before the quotation at 602. Change these
        // numbers together.
        pCotacao->move(602, pCotacao->y());
        pMoedaEstrangeira->move(680, pMoedaEstrangeira->y());
        pMoedaNacional->move(185, pMoedaNacional->y());
        pMoedaNacional->resize(409, pMoedaNacional->height());
    } else {
        // From x = 185 a width of 608 reaches 793, over the places at 602 and 680 where the hidden
        // panels stood. The left edge is not touched here.
        pMoedaNacional->resize(608, pMoedaNacional->height());
    }
}

// A fully paid title with something received shows no quotation of today.
void AbasDoDetalhe::zeraCotacaoPaga()
{
    // Works on the title's current row and on the summary last opened, so both must belong to the
    // same title.
    db::Dataset& t = titulo();
    const bool editando = t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert;
    // A missing VALOR_ABERTO ends the method just as an unpaid title does. The test is for exactly
    // 0 cents, so an open amount of 0.01, or a negative one, keeps its quotation.
    db::Field* aberto = t.FindField(QLatin1String("VALOR_ABERTO"));
    if (!editando || !aberto || aberto->AsCents() != 0)
        return;
    const ResumoRecebimento r = Resumo();
    // One positive currency is enough: with 0 national and 5000 cents in the first foreign slot,
    // COTACAO_HOJE becomes 0. A title whose open amount is 0 but which has no receipt keeps its
    // quotation, and so does one whose summary has not been opened.
    if (r.nacional > 0 || r.estrangeira1 > 0 || r.estrangeira2 > 0)
        campo(t, "COTACAO_HOJE").SetValue(0);
}

} // namespace kf::receivables
