#pragma once
// One exclusive transaction on a connection, the common part of the catalogue's guards.
//
// It begins only when the connection has no transaction open: a guard nested inside another on
// the same connection neither begins nor commits, and the outermost one commits everything.
// There is no rollback for a failed statement (what was written before it stays), but a BEGIN or
// COMMIT that fails is reported and never leaves a transaction open behind it: a transaction
// left open would swallow every later write and lose them all when the connection closes.
//
// When the outermost guard cannot begin (the file is locked past the busy time-out), it and every
// guard nested inside it on that thread report Failed(): the writers then write nothing, rather
// than row by row outside any transaction. A nested guard that is rolled back fails the whole
// transaction the same way: the outermost guard then rolls everything back.
class CppSQLite3DB;
struct ExclusiveTransactionNesting;

class CExclusiveTransaction {
public:
    explicit CExclusiveTransaction(CppSQLite3DB* db);
    ~CExclusiveTransaction();
    CExclusiveTransaction(const CExclusiveTransaction&) = delete;
    CExclusiveTransaction& operator=(const CExclusiveTransaction&) = delete;

    // Commits once; TRUE when committed, or when nested inside an open transaction. FALSE when
    // the transaction could not begin or commit; it is then rolled back.
    bool Commit();
    // Undoes everything since the begin, for steps that must be all or nothing. A nested guard
    // cannot undo its part alone: its Commit and that of every guard around it report FALSE, and
    // the outermost rolls the whole transaction back.
    void Rollback();
    bool Begun() const { return m_bBegun; }
    // Whether nothing more may be written under this guard: no connection, the outermost guard
    // could not begin, or a guard of the transaction was rolled back.
    bool Failed() const;

private:
    void RollbackOpenTransaction();

    CppSQLite3DB* m_pDB;
    ExclusiveTransactionNesting* m_pNesting;
    bool m_bBegun = false;
    bool m_bFailed = false;
    bool m_bFinished = false;
};
