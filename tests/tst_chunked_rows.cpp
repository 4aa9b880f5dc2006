#include <QtTest>

#include <random>

#include "calc/chunked_rows.h"

using talvenor::ChunkedRows;

// Chunked rows read as the vector they stand for, after any splices.
class TestChunkedRows : public QObject {
    Q_OBJECT
private slots:
    void splicesReadAsAVectorDoes()
    {
        std::mt19937 random(11);
        std::vector<int> reference(10'000);
        std::iota(reference.begin(), reference.end(), 0);
        ChunkedRows<int> rows(reference);
        int next = 100'000;
        for (int step = 0; step < 400; ++step) {
            const std::size_t first = std::uniform_int_distribution<std::size_t>(0, reference.size())(random);
            const std::size_t removed =
                std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(reference.size() - first, step % 7 ? 30 : 9000))(random);
            std::vector<int> inserted(std::uniform_int_distribution<std::size_t>(0, step % 5 ? 40 : 6000)(random));
            for (int& value : inserted)
                value = next++;
            const ChunkedRows<int> before = rows;
            const std::vector<int> previous = reference;
            rows = rows.spliced(first, removed, inserted);
            reference.erase(reference.begin() + std::ptrdiff_t(first), reference.begin() + std::ptrdiff_t(first + removed));
            reference.insert(reference.begin() + std::ptrdiff_t(first), inserted.begin(), inserted.end());
            QCOMPARE(rows.size(), reference.size());
            QVERIFY(std::equal(rows.begin(), rows.end(), reference.begin(), reference.end()));
            // The table it came from is left as it was.
            QVERIFY(std::equal(before.begin(), before.end(), previous.begin(), previous.end()));
        }
        const auto at = std::lower_bound(rows.begin(), rows.end(), 5000);
        QCOMPARE(*at, *std::lower_bound(reference.begin(), reference.end(), 5000));
        QCOMPARE(rows.vector(10, 20), std::vector<int>(reference.begin() + 10, reference.begin() + 20));
    }

    void emptyAndSmall()
    {
        ChunkedRows<int> none;
        QVERIFY(none.empty());
        QVERIFY(none.begin() == none.end());
        const ChunkedRows<int> one = none.spliced(0, 0, {7});
        QCOMPARE(one.size(), std::size_t(1));
        QCOMPARE(one.front(), 7);
        QVERIFY(one.spliced(0, 1, {}).empty());
    }
};

QTEST_APPLESS_MAIN(TestChunkedRows)
#include "tst_chunked_rows.moc"
