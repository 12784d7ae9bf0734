// Benchmark: nosso-número digit + 44-digit bar code + typeable line for
// 1,000,000 titles spread over all 28 banks, on one thread. The titles come
// from a pool of distinct titles taken in turn (a million title objects would
// measure memory, not the engine).
// Each figure is the best of seven rounds of 1,000,000 titles (with the
// median beside it), since a shared machine slows single rounds at random.
// Titles of one bank follow each other, as in a boleto run for one account.
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace kf::boleto;

namespace {

QString digitos(std::mt19937& rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + int(rng() % 10));
    return s;
}

std::vector<TblTitulo> pool(int kPorBanco)
{
    std::mt19937 rng(42);
    std::vector<TblTitulo> titulos;
    const QStringList nomes = TblRegistroBancos::instancia().nomes();
    titulos.reserve(size_t(nomes.size()) * size_t(kPorBanco));
    for (const QString& nome : nomes) {
        for (int i = 0; i < kPorBanco; ++i) {
            TblTitulo t;
            auto& c = t.Cedente.ContaBancaria;
            c.Banco.setCodigo(nome.mid(8));
            // Every field within the places of every bank (the engine
            // refuses a longer one), led by zeros now and then.
            c.CodigoAgencia = QString(int(rng() % 2), u'0') + digitos(rng, 3);
            c.DigitoAgencia = digitos(rng, 1);
            c.PostoAgencia = digitos(rng, 2);
            c.NumeroConta = QString(int(rng() % 3), u'0') + digitos(rng, 5);
            c.DigitoConta = digitos(rng, 1);
            t.Cedente.CodigoCedente = digitos(rng, 5);
            t.Cedente.DigitoCodigoCedente = digitos(rng, 1);
            t.Cedente.CodigoConvenio = digitos(rng, 6 + int(rng() % 2));
            t.NossoNumero = digitos(rng, 7);
            t.Carteira = digitos(rng, 1);
            t.Parcela = digitos(rng, 1);
            t.DataJuliana = digitos(rng, 4);
            t.DataVencimento = QDate(2024, 1, 1).addDays(int(rng() % 3000));
            t.DataDocumento = QDate(2024, 1, 1);
            t.DataProcessamento = t.DataDocumento;
            t.ValorDocumento = TblMoeda::fromRaw(qint64(rng() % 1000000000) * 10);
            titulos.push_back(std::move(t));
        }
    }
    return titulos;
}

// Seconds for one round of kTitulos titles through `fn`.
constexpr int kTitulos = 1000000;
constexpr int kRodadas = 7;

template <typename Fn>
double rodada(std::vector<TblTitulo>& titulos, Fn fn, qint64& soma)
{
    const size_t n = titulos.size();
    const auto inicio = std::chrono::steady_clock::now();
    size_t j = 0;
    for (int i = 0; i < kTitulos; ++i) {
        soma += fn(titulos[j]);
        if (++j == n)
            j = 0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Best and median of the rounds, in titles per second.
template <typename Fn>
void medir(const char* nome, std::vector<TblTitulo>& titulos, Fn fn, qint64& soma)
{
    std::vector<double> s;
    for (int r = 0; r < kRodadas; ++r)
        s.push_back(rodada(titulos, fn, soma));
    std::sort(s.begin(), s.end());
    std::printf("%s %.0f\n", nome, kTitulos / s.front());
    std::printf("%s_median %.0f\n", nome, kTitulos / s[s.size() / 2]);
}

} // namespace

int main()
{
    // 280 distinct titles (10 per bank) stay in the cache, as when a caller
    // fills one title and reads it; 28,000 (1,000 per bank) do not, so that
    // figure includes fetching each title from memory.
    std::vector<TblTitulo> quente = pool(10);
    std::vector<TblTitulo> frio = pool(1000);
    qint64 soma = 0;
    std::printf("titles %d\n", kTitulos);
    std::printf("rounds %d\n", kRodadas);

    // Public API: the texts a caller reads.
    auto api = [](TblTitulo& t) -> qint64 {
        const QString dv = t.DigitoNossoNumero();
        const TblCobCodBar codigo = t.CodigoBarra();
        const QString linha = codigo.LinhaDigitavel();
        return dv.size() + codigo.Codigo[4].unicode() + linha[53].unicode();
    };
    // The same work on the engine's buffers, without the result strings.
    auto buffers = [](TblTitulo& t) -> qint64 {
        const TblDigito dv = DigitoNossoNumeroDe(t);
        char codigo[44], linha[54];
        detail::montarCodigoBarras(t, codigo);
        detail::linhaDigitavel(codigo, 44, linha);
        return dv.n + codigo[4] + linha[53];
    };
    medir("titles_per_second", quente, api, soma);
    medir("titles_per_second_buffers", quente, buffers, soma);
    medir("titles_per_second_28000_titles", frio, api, soma);
    std::printf("checksum %lld\n", static_cast<long long>(soma));
    return 0;
}
