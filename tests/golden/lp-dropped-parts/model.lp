\Problem name: m
Minimize
 o:
  + y@@1 + x@@0

Subject to
 c@@0:
 
\ +1 (exp(( + x@@0)) )
  + y@@1 + x@@0 >= 2
Bounds
 0 <= x@@0 <= +inf
 0 <= y@@1 <= +inf
End
