#include "Quorbel/catalogue/ExclusiveTransaction.h"

#include <map>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

// The guards open on this thread on one connection: how many, and whether their transaction can
// no longer commit (it could not begin, or a guard inside it was rolled back).
struct ExclusiveTransactionNesting {
    int depth = 0;
    bool failed = false;
};

namespace {

std::map<CppSQLite3DB*, ExclusiveTransactionNesting>& OpenGuards() {
    thread_local std::map<CppSQLite3DB*, ExclusiveTransactionNesting> guards;
    return guards;
}

} // namespace

CExclusiveTransaction::CExclusiveTransaction(CppSQLite3DB* db) : m_pDB(db) {
    m_pNesting = &OpenGuards()[m_pDB];
    if (m_pNesting->depth++ > 0) {
        m_bFailed = m_pNesting->failed;
        return;
    }
    if (!m_pDB || !m_pDB->IsOpen()) {
        m_bFailed = m_pNesting->failed = true;
        return;
    }
    if (m_pDB->InTransaction())
        return;
    try {
        // A busy database comes back as a code after the busy time-out, not as an exception.
        m_bBegun = m_pDB->ExecUpdate(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;")) == 0;
    } catch (const CppSQLite3Exception&) {
    }
    m_bFailed = m_pNesting->failed = !m_bBegun;
}

CExclusiveTransaction::~CExclusiveTransaction() {
    Commit();
    if (--m_pNesting->depth == 0)
        OpenGuards().erase(m_pDB);
}

bool CExclusiveTransaction::Failed() const {
    return m_bFailed || m_pNesting->failed;
}

bool CExclusiveTransaction::Commit() {
    if (m_bFinished)
        return !m_bFailed;
    m_bFinished = true;
    m_bFailed = Failed();
    if (!m_bBegun)
        return !m_bFailed;
    if (!m_bFailed) {
        try {
            if (m_pDB->ExecUpdate(QStringLiteral("COMMIT TRANSACTION;")) == 0 && !m_pDB->InTransaction())
                return true;
        } catch (const CppSQLite3Exception&) {
        }
    }
    RollbackOpenTransaction();
    m_bFailed = true;
    return false;
}

void CExclusiveTransaction::Rollback() {
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (m_bBegun)
        RollbackOpenTransaction();
    m_bFailed = m_pNesting->failed = true;
}

void CExclusiveTransaction::RollbackOpenTransaction() {
    if (!m_pDB->InTransaction())
        return;
    try {
        m_pDB->ExecUpdate(QStringLiteral("ROLLBACK TRANSACTION;"));
    } catch (const CppSQLite3Exception&) {
    }
}
