// The Bradesco PagFor return reader in bench_retorno: a generated file of N
// 500-column records answering the N items bench_retorno seeds (keys
// "D" + 100001 ...), the first reading alone (MB/s, best of five) and a
// whole run (seconds, rows).
#include "host/host_windows.h"
#include "payment_return/retorno_pagfor.h"
#include "medicao_retorno.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace kf;

namespace {

QByteArray registro(std::initializer_list<std::pair<int, QByteArray>> campos) { return registroDe(500, campos); }

QByteArray arquivoPagFor(int n)
{
    QByteArray f;
    f.reserve(qsizetype(n + 2) * 502);
    f += registro({{1, "0"}, {68, "2"}, {106, "2"}});
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(100000 + i);
        const QByteArray centavos = QByteArray::number(1000 + i);
        f += registro({{1, "1"}, {3, "011222333000181"}, {18, "FORNECEDOR " + k}, {96, "341"}, {99, "01234"},
                       {104, "5"}, {105, "0000000123456"}, {118, "7 "}, {120, "D" + k}, {166, "20250314"},
                       {195, centavos.rightJustified(10, '0')}, {205, centavos.rightJustified(15, '0')},
                       {250, "01"}, {264, "01"}, {266, "20250314"}, {279, i % 7 ? "BW" : "AJ"}, {416, "NF" + k}});
    }
    f += registro({{1, "9"}});
    return f;
}

} // namespace

// Runs on the session bench_retorno attached, after its seeding.
void benchPagFor(int n)
{
    const QByteArray bytes = arquivoPagFor(n);
    medeLeitura("retorno_pagfor", n, bytes, [](const QByteArray& b) { return payment_return::registrosPagFor(b); });
    QTemporaryDir dir;
    TF_Processar_Retorno form;
    form.FormCreate();
    std::printf("retorno_pagfor_run_%d_records_s %.3f\n", n,
                executaLeitor(form, dir.filePath(QStringLiteral("pagfor.ret")), bytes,
                              payment_return::ProcessaRetornoBradesco));
    std::printf("retorno_pagfor_run_%d_records_rows %d\n", n, form.Q_Retorno.RecordCount());
    form.Q_Retorno.Close();
}
