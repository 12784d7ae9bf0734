// The bank tabs' small rules on a row held in a map: the clearing house with
// PIX as a table of group states, modalities and row states; the PagFor DOC
// defaults, HSBC's and DDA's defaults and the person type as tables of what
// the column held and what it holds after; the FGTS change by row state; the
// clear buttons, layout groups and their labels as tables.
#include "payables/modality/grupos_abas.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace kf::payables::modality;

namespace {

// Keeps the row's columns in a map, so the rules can be run on chosen values and their writes read
// back. A column that was not set reads as an invalid QVariant, and a null one becomes an empty
// text in texto().
class LinhaFake : public ColunasModalidade {
public:
    QMap<QString, QVariant> colunas;
    QVariant Valor(const QString& c) const override { return colunas.value(c); }
    void Escreve(const QString& c, const QVariant& v) override { colunas[c] = v; }
    QString texto(const char* c) const { return colunas.value(QString::fromLatin1(c)).toString(); }
    bool tem(const char* c) const { return colunas.contains(QString::fromLatin1(c)); }
};

// Builds a row from column and value pairs. A null value still creates the column, and a column
// given twice keeps the last value.
LinhaFake linha(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    LinhaFake l;
    for (const auto& [c, v] : valores)
        l.colunas[QString::fromLatin1(c)] = v;
    return l;
}

const QString kRecusaPix =
    QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");

} // namespace

TEST(GruposAbasTest, CamaraDeCompensacaoComPix)
{
    struct Caso {
        bool habilitado;
        int indice;
        const char* modalidade;
        bool editando;
        // Three states: true enables the PIX group, false disables it, and no value means that the
        // click must leave the group as it is.
        std::optional<bool> pix;
        bool limpa;
        bool recusa;
    };
    // The three results follow separate rules. The PIX state depends on the index, and is given
    // only when the first flag is true. Clearing needs an edited row and a modality other than 45,
    // whatever the index, which is why TED on 41 clears too. The refusal needs index 2 and a
    // modality other than 45, and comes even when the row is not being edited.
    const Caso casos[] = {
        {true, 2, "41", true, true, true, true},     // PIX on a TED modality: cleared, enabled, refused
        {true, 2, "45", true, true, false, false},   // PIX transfer: enabled, nothing cleared
        {true, 1, "41", true, false, true, false},   // TED: disabled, cleared
        {true, 0, "45", true, false, false, false},  // DOC on a PIX transfer: disabled only
        {false, -1, "DOC", true, std::nullopt, true, false},  // from Safra: only the clearing
        {false, 2, "41", false, std::nullopt, false, true},   // not edited: nothing cleared, still refused
        {true, 2, "4", true, true, true, true},      // "4" is not the PIX transfer
        {true, 2, "", true, true, true, true},
    };
    for (const Caso& c : casos) {
        const auto r = CamaraCompensacaoClick(c.habilitado, c.indice, QString::fromLatin1(c.modalidade), c.editando);
        const std::string caso = std::string(c.modalidade) + " " + std::to_string(c.indice);
        EXPECT_EQ(r.pixHabilitado, c.pix) << caso;
        EXPECT_EQ(r.limpaChave, c.limpa) << caso;
        // Presence is compared before the text, so a missing refusal fails here and the
        // dereference below runs only when there is one.
        EXPECT_EQ(r.recusa.has_value(), c.recusa) << caso;
        if (r.recusa)
            EXPECT_EQ(*r.recusa, kRecusaPix);
    }
    EXPECT_EQ(TituloOpcaoNaoDisponivel(), QStringLiteral(".:: Opção Não Disponível ::."));
}

TEST(GruposAbasTest, PadroesDoDocDoPagForDoHsbcEDoDda)
{
    // Column before -> after, for each default.
    struct Caso {
        const char* regra;
        QVariant antes;
        const char* depois;
        bool definiu;
    };
    // The rules differ in what they replace. The DOC/TED type keeps C and D and turns the rest of
    // its cases, null and X, into C. The finality and the DDA document fill a blank column and
    // keep what was there. The account type also replaces the one-character values, so both 1 and
    // 2 become 01, while 11 stays.
    const Caso casos[] = {
        {"tipo doc/ted", QVariant(), "C", true},
        {"tipo doc/ted", "D", "D", false},
        {"tipo doc/ted", "C", "C", false},
        {"tipo doc/ted", "X", "C", true},
        {"finalidade 1", QVariant(), "1", true},
        {"finalidade 1", "12", "12", false},
        {"finalidade 20", QVariant(), "20", true},
        {"finalidade 20", "", "20", true},
        {"finalidade 20", "10", "10", false},
        {"tipo conta", QVariant(), "01", true},
        {"tipo conta", "1", "01", true},
        {"tipo conta", "2", "01", true},
        {"tipo conta", "11", "11", false},
        {"documento dda", QVariant(), "01", true},
        {"documento dda", "03", "03", false},
    };
    for (const Caso& c : casos) {
        const std::string regra = c.regra;
        // Both finality rules fall through to the last branch, because they share FINALIDADE_DOC
        // and differ only in the default passed to them. A new rule in the table needs a branch
        // here and another in the chain of calls below.
        const char* coluna = regra == "tipo doc/ted"   ? "CAMPO_LIVRE"
                             : regra == "tipo conta"   ? "TIPO_CONTA"
                             : regra == "documento dda" ? "TIPO_DOCUMENTO"
                                                        : "FINALIDADE_DOC";
        LinhaFake l = linha({{coluna, c.antes}});
        bool definiu = false;
        if (regra == "tipo doc/ted") {
            PadraoTipoDocTed(l);
            // This default reports nothing back, so the change is worked out by comparing the text
            // before and after; writing the same value again would count as no change. The
            // finality and account rules return the flag themselves.
            definiu = l.texto(coluna) != c.antes.toString();
        } else if (regra == "finalidade 1") {
            definiu = PadraoFinalidadeDoc(l, QStringLiteral("1"));
        } else if (regra == "finalidade 20") {
            definiu = PadraoFinalidadeDoc(l, QStringLiteral("20"));
        } else if (regra == "tipo conta") {
            definiu = PadraoTipoContaPagFor(l);
        } else {
            PadraoTipoDocumentoDda(l);
            definiu = l.texto(coluna) != c.antes.toString();
        }
        EXPECT_EQ(l.texto(coluna), QString::fromLatin1(c.depois)) << regra << " " << c.antes.toString().toStdString();
        EXPECT_EQ(definiu, c.definiu) << regra << " " << c.antes.toString().toStdString();
    }
    // "D (Mesma Titularidade)" shows the short finality group.
    EXPECT_TRUE(FinalidadeCurta(1));
    // Index 0 and -1, the usual value for no choice, both keep the full finality group.
    EXPECT_FALSE(FinalidadeCurta(0));
    EXPECT_FALSE(FinalidadeCurta(-1));
}

TEST(GruposAbasTest, TipoDePessoaEFgts)
{
    // A filled name sets the person type to F even over an existing J. The second row's name is
    // two spaces, which counts as blank, so its J survives.
    LinhaFake nome = linha({{"RAZAO_SOCIAL_FAVORECIDO", "Maria"}, {"TIPO_PESSOA_FAVORECIDO", "J"}});
    TipoPessoaDoFavorecido(nome);
    EXPECT_EQ(nome.texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
    LinhaFake vazio = linha({{"RAZAO_SOCIAL_FAVORECIDO", "  "}, {"TIPO_PESSOA_FAVORECIDO", "J"}});
    TipoPessoaDoFavorecido(vazio);
    EXPECT_EQ(vazio.texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("J"));

    struct Caso {
        EstadoLinha estado;
        const char* fgts;
        bool rearranja;
        bool contribuinte2;
    };
    // The contributor type starts at 1 and becomes 2 only when FGTS is marked on a row being
    // inserted. An edited row asks for the rearrangement but keeps its type, and a row that is
    // just viewed gets neither, although the value is the same "1".
    const Caso casos[] = {
        {EstadoLinha::Insercao, "1", true, true},
        {EstadoLinha::Insercao, "0", true, false},
        {EstadoLinha::Edicao, "1", true, false},
        {EstadoLinha::Consulta, "1", false, false},
    };
    for (const Caso& c : casos) {
        LinhaFake l = linha({{"PAGAMENTO_FGTS", c.fgts}, {"TIPO_CONTRIBUINTE", 1}});
        EXPECT_EQ(MudaPagamentoFgts(l, c.estado), c.rearranja) << int(c.estado) << c.fgts;
        EXPECT_EQ(l.texto("TIPO_CONTRIBUINTE"), c.contribuinte2 ? QStringLiteral("2") : QStringLiteral("1"));
    }
    QSet<QString> caixas;
    for (const CaixaFgts& c : CaixasFgts())
        caixas << QString::fromLatin1(c.caixa);
    // Compared as sets, so the order in which CaixasFgts() lists the boxes does not matter.
    EXPECT_EQ(caixas, (QSet<QString>{"CkBPgtoFGTSSicoob", "cxDBCheckBox1", "cxDBCheckBox2", "ckPagFGTSReal", "ckPagFGTSBB"}));
}

TEST(GruposAbasTest, BotoesDeLimparEGruposDeLeiaute)
{
    // Boleto code edits: focus, no column; bills and tributes: the column
    // while edited; typed-line blocks: four edits, the line, no focus.
    struct Caso {
        const char* botao;
        const char* primeiroEdit;
        std::size_t edits;
        const char* coluna;
        bool foco;
    };
    // A null column means that the button empties the edit alone and leaves the row untouched. The
    // four-edit buttons clear the typed line's blocks together and do not move the focus.
    // SpeedButton names carry no meaning of their own, so this table is what ties each one to its
    // edits.
    const Caso casos[] = {
        {"SpeedButton1", "ed_Codigo_Barra", 1, nullptr, true},
        {"SpeedButton26", "edtCodBarBradesco", 1, nullptr, true},
        {"SpBCodigoBarraSicoob", "EdtCodBarraSicoob", 1, nullptr, true},
        {"SpeedButton30", "EdtCodBarraSicoobCtaTriComCodigoBarra", 1, "CODIGO_BARRA_BOLETO", true},
        {"btnCodBarraSofisaCtaTriComCodigoBarra", "EdtCodBarraSofisaCtaTriComCodigoBarra", 1, "CODIGO_BARRA_BOLETO", true},
        {"SpeedButton39", "EdtCodBarraBanrisulCtaTriComCodigoBarra", 1, "CODIGO_BARRA_BOLETO", true},
        {"SpeedButton32", "EdtLinDig1SicoobCtaTriComCodigoBarra", 4, "LINHA_DIGITAVEL_BOLETO", false},
        {"SpeedButton13", "edtLinDig1BradescoCtaTriComCodigoBarra", 4, "LINHA_DIGITAVEL_BOLETO", false},
        {"SpeedButton28", "edtLinDig1SantanderCtaTriComCodigoBarra", 4, "LINHA_DIGITAVEL_BOLETO", false},
        {"btnBanrisulCodBrrasLimpaLinhaDigitavel", "EdtLinDig1BanrisulCtaTriComCodigoBarra", 4,
         "LINHA_DIGITAVEL_BOLETO", false},
        {"btnSofisaCodBrrasLimpaLinhaDigitavel", "EdtLinDig1SofisaCtaTriComCodigoBarra", 4, "LINHA_DIGITAVEL_BOLETO",
         false},
    };
    for (const Caso& c : casos) {
        const BotaoLimpa* b = BotaoLimpaDe(QString::fromLatin1(c.botao));
        // Must stop here when a button is not found, because the checks below read through the
        // pointer.
        ASSERT_NE(b, nullptr) << c.botao;
        EXPECT_STREQ(b->edits.front(), c.primeiroEdit);
        EXPECT_EQ(b->edits.size(), c.edits) << c.botao;
        // A null column is turned into an empty string on both sides, since building a std::string
        // from a null pointer is undefined.
        EXPECT_EQ(b->coluna ? std::string(b->coluna) : std::string(), c.coluna ? std::string(c.coluna) : std::string());
        EXPECT_EQ(b->foco, c.foco) << c.botao;
    }
    // The table above covers 11 of the 19 buttons, so adding or removing a button changes this
    // number even when its name is not listed there. An unknown name gives a null pointer.
    EXPECT_EQ(BotoesLimpa().size(), 19u);
    EXPECT_EQ(BotaoLimpaDe(QStringLiteral("SpeedButton99")), nullptr);

    // Each boleto group has a label of its own: Bradesco CNAB 240's is not Itaú's.
    QSet<QString> rotulos;
    for (const GrupoLeiauteBoleto& g : GruposLeiauteBoleto()) {
        rotulos << QString::fromLatin1(g.rotulo);
        // Compares the characters; == on two const char pointers would compare addresses.
        if (qstrcmp(g.grupo, "rgTipoLayoutBradesco") == 0)
            EXPECT_STREQ(g.rotulo, "lblCodBarBradesco");
        if (qstrcmp(g.grupo, "rgTipoLayoutHSBC") == 0)
            EXPECT_STREQ(g.rotulo, "Label20");
    }
    // A set drops repeats, so its size equals the number of groups only if no two groups share a
    // label.
    EXPECT_EQ(rotulos.size(), int(GruposLeiauteBoleto().size()));
    EXPECT_EQ(GruposLeiauteTributo().size(), 5u);
    // The index of the choice maps to the letter of the layout: 0 gives B and 1 gives L.
    EXPECT_EQ(LeiauteTributoDoIndice(0), QStringLiteral("B"));
    EXPECT_EQ(LeiauteTributoDoIndice(1), QStringLiteral("L"));
}
