// The instalment window's pure rules and the cost-line right: the number
// split, Oracle's ADD_MONTHS, the due dates of the three modes, and the
// distribution right over every deciding field, the safe name of an
// attachment, and the occurrence complement and delete rules.
#include "payables/anexos_pagar.h"
#include "payables/ocorrencias_pagar.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_regras.h"

#include <gtest/gtest.h>

using namespace kf::payables;

TEST(ParcelasPagar, ProximoNumeroDaParcela)
{
    // The split cuts at the first dash or slash, so "A/B/C" gives A, B and C. Without either, the
    // whole text is the part and the prefix stays empty, which is why "123" continues as "-124".
    // Counting drops leading zeros ("04" becomes "5"), a blank or non-numeric part counts from 0,
    // and nothing at all after the dash counts as part 1.
    const struct {
        const char* numero;
        const char* prefixo;
        const char* parte;
        const char* sufixo;
        const char* seguinte;
    } casos[] = {
        {"100-1", "100", "1", "", "100-2"},
        {"123-1/3", "123", "1", "3", "123-2/3"},
        {"123-04/12", "123", "04", "12", "123-5/12"},
        {"123", "", "123", "", "-124"},
        {"ABC", "", "ABC", "", "-1"},
        {"NF-", "NF", "1", "", "NF-2"},
        {"NF- /2", "NF", "", "2", "NF-1/2"},
        {"A/B/C", "A", "B", "C", "A-1/C"},
    };
    for (const auto& c : casos) {
        const NumeroParcelaPagar n = DivideNumeroTitulo(QString::fromUtf8(c.numero));
        EXPECT_EQ(n.prefixo, QString::fromUtf8(c.prefixo)) << c.numero;
        EXPECT_EQ(n.parte, QString::fromUtf8(c.parte)) << c.numero;
        EXPECT_EQ(n.sufixo, QString::fromUtf8(c.sufixo)) << c.numero;
        // PrimeiraParcelaPagar turns the split into the first instalment's number and
        // NumeroDaParcelaPagar joins it back, with a dash before the part and a slash only when
        // there is a suffix. Both are checked through the one resulting text.
        EXPECT_EQ(NumeroDaParcelaPagar(n, PrimeiraParcelaPagar(n)), QString::fromUtf8(c.seguinte)) << c.numero;
    }
}

TEST(ParcelasPagar, VencimentosDosTresModos)
{
    // 31 January tests the clamp to a shorter month: 2024 is a leap year, so the first date is 29
    // February, and March still gets its 31st.
    const QDate fimJaneiro(2024, 1, 31);
    // In the second row QDate::addMonths alone would give 28 March, because it keeps the day
    // number. ProjecaoDias adds dias times the instalment index: 10/01 plus 30, 60 and 90 days.
    // DataFixa ignores both the index and the 30 days.
    const struct {
        ModoVencimento modo;
        QDate inicio;
        int dias;
        std::vector<QDate> esperadas;
    } casos[] = {
        {ModoVencimento::DiaFixo, fimJaneiro, 0, {QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30)}},
        // The last day of a month stays the last day (ADD_MONTHS).
        {ModoVencimento::DiaFixo, QDate(2023, 2, 28), 0, {QDate(2023, 3, 31), QDate(2023, 4, 30), QDate(2023, 5, 31)}},
        {ModoVencimento::DiaFixo, QDate(2024, 11, 15), 0, {QDate(2024, 12, 15), QDate(2025, 1, 15), QDate(2025, 2, 15)}},
        {ModoVencimento::ProjecaoDias, QDate(2024, 1, 10), 30, {QDate(2024, 2, 9), QDate(2024, 3, 10), QDate(2024, 4, 9)}},
        {ModoVencimento::DataFixa, QDate(2024, 1, 10), 30, {QDate(2024, 1, 10), QDate(2024, 1, 10), QDate(2024, 1, 10)}},
    };
    // Instalments count from 1, so the first due date is already one step after inicio, except in
    // DataFixa; the expected vector counts from 0.
    for (const auto& c : casos)
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(VencimentoDaParcela(c.modo, c.inicio, i, c.dias), c.esperadas[size_t(i - 1)])
                << int(c.modo) << " " << c.inicio.toString().toStdString() << " " << i;
}

TEST(RateioPagar, PermissaoDaDistribuicao)
{
    // Both refusals keep %1 open for the verb of the operation, so one table of rights serves the
    // three operations.
    const QString semDireito = QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira !");
    const QString aprovados =
        QStringLiteral("Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou Vistados !");
    // A title is refused outright when funcionario is false or permite is 0; altera alone does not
    // help. The second refusal needs aprovacao on, situacao "A" or "V", origem "D" and altera 0.
    // Changing one of these, as the "N", "P" and altera 1 rows do, allows it again.
    const struct {
        bool funcionario;
        int permite;
        int altera;
        bool aprovacao;
        const char* situacao;
        const char* origem;
        const QString* recusa; // nullptr: allowed
    } casos[] = {
        {false, 0, 0, false, "N", "D", &semDireito},
        {true, 0, 1, false, "N", "D", &semDireito},
        {true, 1, 0, false, "A", "D", nullptr},
        {true, 1, 0, true, "N", "D", nullptr},
        {true, 1, 0, true, "A", "D", &aprovados},
        {true, 1, 0, true, "V", "D", &aprovados},
        {true, 1, 0, true, "A", "P", nullptr},
        {true, 1, 1, true, "V", "D", nullptr},
    };
    const struct {
        OperacaoDistribuicao operacao;
        const char* verbo;
    } operacoes[] = {{OperacaoDistribuicao::Adicionar, "adicionar"},
                     {OperacaoDistribuicao::Alterar, "alterar"},
                     {OperacaoDistribuicao::Excluir, "excluir"}};
    for (const auto& o : operacoes)
        for (const auto& c : casos) {
            // The values go in by position, and permite and altera are both plain integers, so
            // swapping them would compile and only show up as wrong refusals.
            DireitosDistribuicao d{c.funcionario, c.permite, c.altera, c.aprovacao,
                                   QString::fromLatin1(c.situacao), QString::fromLatin1(c.origem)};
            const auto recusa = RecusaDistribuicao(o.operacao, d);
            // value_or turns a missing refusal into an empty text, so a row that should be refused
            // fails with a readable difference instead of reading an empty optional.
            if (c.recusa)
                EXPECT_EQ(recusa.value_or(QString()), c.recusa->arg(QString::fromLatin1(o.verbo)))
                    << o.verbo << c.permite << c.altera << c.situacao << c.origem;
            else
                EXPECT_FALSE(recusa.has_value()) << o.verbo << c.permite << c.altera << c.situacao << c.origem;
        }
}

TEST(RateioPagar, MensagemComAsDuasQuantias)
{
    // The amounts are whole cents: 123456 prints as 1.234,56. The line break inside the message is
    // a carriage return plus line feed and is part of the expected text.
    EXPECT_EQ(MensagemRateio(123456, 123457),
              QStringLiteral("O total do rateio custo ( 1.234,56 ) não confere com o \r\nvalor do título ( 1.234,57 ) !"));
}

TEST(AnexosPagar, NomeSeguroNaPastaPrivada)
{
    // Both kinds of slash end a folder, whatever the platform, and only what follows the last one
    // is kept. Then leading dots go, a double dot inside shrinks to one and control characters are
    // dropped. When nothing remains, as with ".." or "pasta/", the name becomes "anexo"; spaces
    // and accents survive.
    const struct {
        QString nome;
        const char* seguro;
    } casos[] = {
        {QStringLiteral("nota.pdf"), "nota.pdf"},
        {QStringLiteral("../x.pdf"), "x.pdf"},
        {QStringLiteral("..\\..\\Windows\\x.exe"), "x.exe"},
        {QStringLiteral("/etc/passwd"), "passwd"},
        {QStringLiteral(".bashrc"), "bashrc"},
        {QStringLiteral("a..b.pdf"), "a.b.pdf"},
        {QStringLiteral("linha\nnova\x01.txt"), "linhanova.txt"},
        {QStringLiteral(".."), "anexo"},
        {QStringLiteral("pasta/"), "anexo"},
        {QStringLiteral("Recibo ção.pdf"), "Recibo ção.pdf"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeSeguroDoAnexo(c.nome), QString::fromUtf8(c.seguro)) << c.nome.toStdString();
    EXPECT_EQ(OrigemDoTipo(QStringLiteral("N")), OrigemAnexo::NotaEntrada);
    EXPECT_EQ(OrigemDoTipo(QStringLiteral("T")), OrigemAnexo::TituloPagar);
}

TEST(OcorrenciasPagar, ComplementoPorTipo)
{
    // A type that is switched off gives a disabled field holding ".", even when its letter is "D".
    // For "C" the second letter picks the source: "U" takes the first text passed in, "R" the
    // second, and "G" disables the field. "V" is disabled too, while the unlisted "X" stays open
    // for free typing.
    const struct {
        TipoOcorrenciaPagar tipo;
        bool habilitado;
        const char* mascara;
        const char* texto; // nullptr: left as typed
    } casos[] = {
        {{"Sem", false, "D", ""}, false, "", "."},
        {{"Data", true, "D", ""}, true, "!99/99/0000;0;", nullptr},
        {{"Número", true, "C", "U"}, true, "", "123-1"},
        {{"Banco", true, "C", "R"}, true, "", "00099"},
        {{"Nada", true, "C", "G"}, false, "", "."},
        {{"Valor", true, "V", ""}, false, "", "."},
        {{"Outro", true, "X", ""}, true, "", nullptr},
    };
    for (const auto& c : casos) {
        const CampoComplemento campo = ComplementoDoTipo(c.tipo, QStringLiteral("123-1"), QStringLiteral("00099"));
        EXPECT_EQ(campo.habilitado, c.habilitado) << c.tipo.descricao.toStdString();
        EXPECT_EQ(campo.mascara, QString::fromLatin1(c.mascara)) << c.tipo.descricao.toStdString();
        EXPECT_EQ(campo.texto.has_value(), c.texto != nullptr) << c.tipo.descricao.toStdString();
        // The presence of a text was compared just above without stopping the test, so both sides
        // are checked again before the optional is read.
        if (c.texto && campo.texto) {
            EXPECT_EQ(*campo.texto, QString::fromUtf8(c.texto)) << c.tipo.descricao.toStdString();
        }
    }
    // "D" stores the digits only.
    EXPECT_EQ(ComplementoGravado(QString::fromLatin1(kMascaraData), QStringLiteral("05/03/2024")), QStringLiteral("05032024"));
    // Without a mask the slashes are kept, so the same typed date is stored differently depending
    // on the field's mask.
    EXPECT_EQ(ComplementoGravado(QString(), QStringLiteral("05/03/2024")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(MensagemSemPermissaoOcorrencia(QStringLiteral("JOAO"), QStringLiteral("Prorrogação")),
              QStringLiteral("Operação não permitida! Usuário: \"JOAO\", não tem permissão na oocorrencia a pagar: "
                             "\"Prorrogação\".  Por favor, verifique!"));
}

TEST(OcorrenciasPagar, RegrasDeExclusao)
{
    const QDateTime antiga(QDate(2024, 3, 1), QTime(10, 0));
    const QDateTime nova(QDate(2024, 3, 2), QTime(9, 0));
    // Keys 1 and 2 created a day apart, 3 and 4 (given out in that order) in
    // the same second as 2; 4 is the last created.
    const std::vector<CriacaoOcorrencia> atualizam{{antiga, 1}, {nova, 2}, {nova, 3}, {nova, 4}};
    const QString lifo = QStringLiteral(
        "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas "
        "de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída.");
    const QString cvf = QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                                       "Vencimento em dias Fixo. Por favor verifique.");
    const QString logistica = QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (42). "
                                             "Por favor, efetue a exclusão pela tela de Ocorrência de Logística.");
    // The creation order matters only for rows whose fifth value is true: there the greatest time
    // wins and the key breaks a tie, so 2 and 3 are refused although they share the second of 4.
    // The (CVF) refusal needs the flag, the "A" and the marked text together. A logistics number
    // other than 0 refuses by itself and is quoted in the message.
    const struct {
        LinhaOcorrenciaPagar linha;
        const QString* recusa;
    } casos[] = {
        {{0, false, "", "", true, antiga, 1}, &lifo},
        {{0, false, "", "", true, nova, 2}, &lifo},
        {{0, false, "", "", true, nova, 3}, &lifo},
        {{0, false, "", "", true, nova, 4}, nullptr},
        {{0, false, "", "", false, antiga, 1}, nullptr},
        {{42, false, "", "", false, nova}, &logistica},
        {{0, true, "A", "(CVF) vencimento fixo", false, nova}, &cvf},
        {{0, true, "M", "(CVF) vencimento fixo", false, nova}, nullptr},
        {{0, false, "A", "(CVF) vencimento fixo", false, nova}, nullptr},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto recusa = RecusaExclusaoOcorrencia(casos[i].linha, atualizam);
        // An allowed row expects an empty text, so an unexpected refusal prints its whole message
        // next to the row's index.
        EXPECT_EQ(recusa.value_or(QString()), casos[i].recusa ? *casos[i].recusa : QString()) << i;
    }
}
